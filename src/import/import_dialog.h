#pragma once

#include "import/import_run.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace lb {

// "导入": one dialog for products, members and suppliers. A file is chosen (CSV, .xls,
// .xlsx), its first 100 rows previewed, each of its columns mapped to a field (guessed
// from the header), the rows whose key exists skipped or updated; "开始导入" writes the
// accepted rows in one transaction, with progress and a cancel, lists every refused row
// with its line and reason, and "保存未导入的行" saves those as CSV.
class ImportDialog : public QDialog {
    Q_OBJECT

public:
    ImportDialog(const ImportTable &table, QWidget *parent = nullptr);

    // Opens the file and shows its preview; throws ActionError.
    void openFile(const QString &path);
    void chooseFile();  // "选择文件…"
    void startImport(); // "开始导入"
    void saveRefused(); // "保存未导入的行"
    ImportRequest request() const;
    const ImportOutcome &lastOutcome() const { return outcome_; }

signals:
    // Rows were written: the window's list is stale.
    void imported();

private:
    void showPreview();
    bool keepAccepted(const ImportOutcome &outcome);

    const ImportTable &table_;
    QString path_;
    ImportOutcome outcome_;
    QLabel *fileName_ = nullptr;
    QComboBox *encoding_ = nullptr;
    QComboBox *delimiter_ = nullptr;
    QTableWidget *mapping_ = nullptr;
    QTableWidget *preview_ = nullptr;
    QRadioButton *update_ = nullptr;
    QPushButton *import_ = nullptr;
    QPushButton *saveRefused_ = nullptr;
    QListWidget *refused_ = nullptr;
};

// Opens the import dialog over `parent` for `table`; `reload` runs after rows were written.
void showImportDialog(const ImportTable &table, QWidget *parent, const std::function<void()> &reload);

} // namespace lb
