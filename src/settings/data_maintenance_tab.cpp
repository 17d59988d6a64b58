/*
 * Builds the settings tab that deletes business data and backs up or restores the store, and
 * carries out these actions. A finished cleanup or restore ends in restart_(), while a backup
 * leaves the program running on its open store. In both restarting actions the connections stay
 * open until the first step has succeeded and are closed before the store's file is compacted or
 * replaced.
 */
#include "settings/data_maintenance_tab.h"

#include "catalogue/catalogue_server.h"
#include "core/action_error.h"
#include "core/clock.h"
#include "core/dialogs.h"
#include "core/install_settings.h"
#include "core/work_while_painting.h"
#include "maintenance/data_cleanup.h"
#include "maintenance/store_backup.h"
#include "maintenance/store_compaction.h"
#include "maintenance/store_restore.h"
#include "settings/settings_widgets.h"
#include "store/store.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QVBoxLayout>

namespace lb {
namespace {

// The bar counts in fixed steps because QProgressBar holds int values, while the copy reports its
// progress in qint64.
constexpr int kProgressSteps = 1000;

// Both date boxes start on the current day, so an untouched pair covers that one day.
QDateEdit *dateBox(const char *objectName, QWidget *parent)
{
    auto *box = new QDateEdit(Clock::now().date(), parent);
    box->setObjectName(QLatin1String(objectName));
    box->setCalendarPopup(true);
    box->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    return box;
}

QCheckBox *checkBox(const QString &text, const char *objectName, QWidget *parent)
{
    auto *box = new QCheckBox(text, parent);
    box->setObjectName(QLatin1String(objectName));
    return box;
}

} // namespace

// The date and check boxes are kept as members because cleanUp() reads them only when its button
// is clicked. Each widget hangs below the tab, so Qt deletes it together with the tab.
DataMaintenanceTab::DataMaintenanceTab(QWidget *parent) : QWidget(parent)
{
    auto *cleanup = new QGroupBox(QStringLiteral("数据清理"), this);
    from_ = dateBox("fromDate", cleanup);
    to_ = dateBox("toDate", cleanup);
    products_ = checkBox(QStringLiteral("商品信息"), "cleanProducts", cleanup);
    shifts_ = checkBox(QStringLiteral("交班信息"), "cleanShifts", cleanup);
    members_ = checkBox(QStringLiteral("会员信息"), "cleanMembers", cleanup);
    zeroStock_ = checkBox(QStringLiteral("库存清零"), "zeroStock", cleanup);
    QPushButton *clean = settingsButton(QStringLiteral("清除"), "cleanUp", cleanup);
    connect(clean, &QPushButton::clicked, this, &DataMaintenanceTab::cleanUp);
    auto *cleanupLayout = new QGridLayout(cleanup);
    cleanupLayout->addWidget(new QLabel(QStringLiteral("营业数据"), cleanup), 0, 0);
    cleanupLayout->addWidget(new QLabel(QStringLiteral("开始时间"), cleanup), 1, 0);
    cleanupLayout->addWidget(from_, 1, 1);
    cleanupLayout->addWidget(new QLabel(QStringLiteral("结束时间"), cleanup), 2, 0);
    cleanupLayout->addWidget(to_, 2, 1);
    cleanupLayout->addWidget(products_, 3, 0);
    cleanupLayout->addWidget(shifts_, 3, 1);
    cleanupLayout->addWidget(members_, 4, 0);
    cleanupLayout->addWidget(zeroStock_, 4, 1);
    cleanupLayout->addWidget(clean, 5, 1);

    auto *copies = new QGroupBox(QStringLiteral("数据备份与恢复"), this);
    QPushButton *backup = settingsButton(QStringLiteral("备份"), "backup", copies);
    QPushButton *restore = settingsButton(QStringLiteral("恢复"), "restore", copies);
    connect(backup, &QPushButton::clicked, this, &DataMaintenanceTab::backup);
    connect(restore, &QPushButton::clicked, this, &DataMaintenanceTab::restore);
    progress_ = new QProgressBar(copies);
    progress_->setObjectName(QStringLiteral("copyProgress"));
    progress_->setRange(0, kProgressSteps);
    // The bar is seen only while a backup or restore is copying.
    progress_->hide();
    auto *copiesLayout = new QVBoxLayout(copies);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(backup);
    buttons->addWidget(restore);
    copiesLayout->addLayout(buttons);
    copiesLayout->addWidget(progress_);
    copiesLayout->addStretch(1);

    auto *groups = new QHBoxLayout;
    groups->addWidget(cleanup);
    groups->addWidget(copies);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(groups);
    QLabel *note = redLabel(QStringLiteral("修改后软件将重新启动"), this);
    note->setObjectName(QStringLiteral("restartNote"));
    layout->addWidget(note);
    layout->addStretch(1);
}

void DataMaintenanceTab::showProgress(qint64 done, qint64 total)
{
    // Multiplies before dividing, as whole-number division would otherwise give 0 until the end:
    // 300 of 1200 gives step 250. A total of zero shows an empty bar.
    progress_->setValue(total > 0 ? int(done * kProgressSteps / total) : 0);
    // The copy is started from a button's slot and holds up the event loop, so the windows get
    // their chance to repaint here.
    keepWindowsPainting();
}

void DataMaintenanceTab::closeConnections()
{
    // To be called after the last work through the store and before its file is compacted or
    // replaced. Whoever calls it must then restart the program or open the store again.
    closeCatalogueConnections();
    Store::close();
}

void DataMaintenanceTab::cleanUp()
{
    if (!dialogs().confirm(QStringLiteral("确认清除吗?")))
        return;
    CleanupChoice choice;
    choice.from = from_->date();
    choice.to = to_->date();
    choice.products = products_->isChecked();
    choice.shifts = shifts_->isChecked();
    choice.members = members_->isChecked();
    choice.zeroStock = zeroStock_->isChecked();
    // If the cleanup fails, the connections are still open and the program carries on without a
    // restart.
    if (!runAction([&] { cleanUpStore(choice); }))
        return;
    dialogs().message(QStringLiteral("清除数据成功，软件自动重启！"));
    closeConnections();
    // The cleaned data stand whether or not the compaction works: the program restarts either way.
    const QString store = storeFilePath();
    // The path is captured by value, so the work has its own copy wherever it is run.
    runWhileWindowsPaint([store] { return compactStore(store); });
    restart_();
}

void DataMaintenanceTab::backup()
{
    // The suggested name carries the time to the second, which keeps several backups of one day
    // apart.
    const QString target =
        dialogs().saveFileName(QStringLiteral("备份"),
                               QStringLiteral("DataBack") + Clock::now().toString(QStringLiteral("yyyyMMdd-HHmmss")),
                               QStringLiteral("所有文件 (*)"));
    if (target.isEmpty())
        return;
    progress_->setValue(0);
    progress_->show();
    // An empty text means success; otherwise it holds the reason, which is shown below the failure
    // message.
    const QString error =
        backupStore(storeFilePath(), target, [this](qint64 done, qint64 total) { showProgress(done, total); });
    progress_->hide();
    dialogs().message(error.isEmpty() ? QStringLiteral("备份成功！") : QStringLiteral("备份失败，请重试！\n") + error);
}

void DataMaintenanceTab::restore()
{
    const QString chosen = dialogs().openFileName(QStringLiteral("恢复"), QString());
    if (chosen.isEmpty())
        return;
    const QString store = storeFilePath();
    progress_->setValue(0);
    progress_->show();
    // Staging comes first, with the store still open: if the chosen file cannot be staged, the
    // current store has not been closed or replaced and work goes on as before.
    QString problem = stageRestore(chosen, store, [this](qint64 done, qint64 total) { showProgress(done, total); });
    if (problem.isEmpty()) {
        closeConnections();
        problem = replaceStoreWithStaged(store);
        // The connections are already closed at this point and a failure does not restart the
        // program, so the store has to be opened again for the till to go on working.
        if (!problem.isEmpty())
            Store::open(store);
    }
    // Hidden before either message, so that no bar stands behind the box once the copying is over.
    progress_->hide();
    if (!problem.isEmpty()) {
        dialogs().message(QStringLiteral("恢复失败，请重试!\n") + problem);
        return;
    }
    dialogs().message(QStringLiteral("成功恢复数据，软件自动重启！"));
    // After a successful replacement the store is left closed, so the restart is what opens the
    // restored data.
    restart_();
}

} // namespace lb
