#pragma once

#include <QWidget>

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

    // The program file that the restart starts (tests put a stand-in here).
    void setProgramPath(const QString &path) { programPath_ = path; }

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
    QString programPath_;
};

} // namespace lb
