#pragma once

#include <QWidget>

#include <functional>

class QCheckBox;
class QDateEdit;
class QProgressBar;

namespace lb {

// "数据清理": cleanup of old sales and whole groups of tables with compaction, backup and
// restore of the store; cleanup and restore end with the program restarting itself.
class DataMaintenanceTab : public QWidget {
    Q_OBJECT

public:
    explicit DataMaintenanceTab(QWidget *parent = nullptr);

    // Ends this run and starts the program again on the changed store; the program
    // hands it in, tests put a stand-in here.
    void setRestart(std::function<void()> restart) { restart_ = std::move(restart); }

private:
    void cleanUp();
    void backup();
    void restore();
    void showProgress(qint64 done, qint64 total);
    // Closes the store's and the catalogue server's connections before the file is touched.
    void closeConnections();

    QDateEdit *from_ = nullptr;
    QDateEdit *to_ = nullptr;
    QCheckBox *products_ = nullptr;
    QCheckBox *shifts_ = nullptr;
    QCheckBox *members_ = nullptr;
    QCheckBox *zeroStock_ = nullptr;
    QProgressBar *progress_ = nullptr;
    std::function<void()> restart_;
};

} // namespace lb
