#include "ui/store_opening.h"

#include "core/work_while_painting.h"
#include "store/store.h"
#include "store/store_upgrade.h"

#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QVBoxLayout>
#include <QWidget>

namespace lb {
namespace {

constexpr int kBarSteps = 1000;

// The window shown while an older store is upgraded: a text and a bar, nothing to press.
class UpgradeWindow : public QWidget {
public:
    UpgradeWindow() : QWidget(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    {
        setObjectName(QStringLiteral("StoreUpgradeWindow"));
        setWindowTitle(QStringLiteral("数据库升级"));
        setWindowModality(Qt::ApplicationModal);
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(new QLabel(QStringLiteral("正在升级数据库，请稍候…"), this));
        bar_ = new QProgressBar(this);
        bar_->setRange(0, kBarSteps);
        bar_->setValue(0);
        layout->addWidget(bar_);
        setFixedWidth(360);
    }

    void showProgress(qint64 done, qint64 total)
    {
        bar_->setValue(total > 0 ? int(std::min(done, total) * kBarSteps / total) : 0);
    }

private:
    QProgressBar *bar_;
};

} // namespace

QString openStoreShowingUpgrade(const QString &filePath)
{
    if (!storeNeedsUpgrade(filePath))
        return Store::open(filePath);
    UpgradeWindow window;
    window.show();
    keepWindowsPainting();
    QPointer<UpgradeWindow> shown(&window);
    // The build reports from its own thread; the bar moves on the windows' thread.
    runWhileWindowsPaint([&filePath, shown] {
        return upgradeStore(filePath, [shown](qint64 done, qint64 total) {
            QMetaObject::invokeMethod(
                shown.data(),
                [shown, done, total] {
                    if (shown)
                        shown->showProgress(done, total);
                },
                Qt::QueuedConnection);
        });
    });
    keepWindowsPainting();
    // The upgrade left the opening nothing long to do, the running shift records
    // included: it runs on the windows' thread, with the window still up.
    return Store::open(filePath);
}

} // namespace lb
