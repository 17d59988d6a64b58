/*
 * Joins the till's store to the shop server at start, showing a progress window while the exchange
 * runs on another thread. joinShopAtStart() first makes an attempt that may not replace local
 * data; only a yes from the user leads to a second one that may. An attempt hands back an outcome
 * or a failure text, while its progress reaches the window as queued calls.
 */
#include "app/shop_joining.h"

#include "core/dialogs.h"
#include "core/work_while_painting.h"
#include "shop_server/master_join.h"
#include "shop_server/master_local.h"
#include "shop_server/server_connection.h"
#include "shop_server/upload_failure.h"
#include "store/shop_join.h"

#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QVBoxLayout>
#include <QWidget>

#include <optional>

namespace lb {
namespace {

constexpr int kBarSteps = 1000;

// The window shown while the till joins: the step and a bar, nothing to press.
class JoinWindow : public QWidget {
public:
    JoinWindow() : QWidget(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    {
        setObjectName(QStringLiteral("ShopJoinWindow"));
        setWindowTitle(QStringLiteral("加入商店服务器"));
        setWindowModality(Qt::ApplicationModal);
        auto *layout = new QVBoxLayout(this);
        step_ = new QLabel(QStringLiteral("正在连接商店服务器…"), this);
        layout->addWidget(step_);
        bar_ = new QProgressBar(this);
        bar_->setRange(0, kBarSteps);
        bar_->setValue(0);
        layout->addWidget(bar_);
        setFixedWidth(400);
    }

    void showProgress(const QString &step, qint64 done, qint64 total)
    {
        step_->setText(step);
        // done is capped at total and multiplied before the integer division, as dividing first
        // would give 0 until the end: 250 of 2000 gives 250 * 1000 / 2000 = 125. A total of 0 or
        // less shows an empty bar and avoids dividing by it.
        bar_->setValue(total > 0 ? int(std::min(done, total) * kBarSteps / total) : 0);
    }

private:
    QLabel *step_;
    QProgressBar *bar_;
};

// Without an outcome the attempt failed and failure says why; with one, failure is empty.
struct Attempt {
    std::optional<JoinOutcome> outcome;
    QString failure;
};

// One try on the joining thread, with connections of its own made and closed there.
Attempt attemptJoin(const ServerSettings &settings, const QString &storePath, bool mayReplaceLocal)
{
    JoinWindow window;
    window.show();
    keepWindowsPainting();
    QPointer<JoinWindow> shown(&window);
    return runWhileWindowsPaint([&settings, &storePath, mayReplaceLocal, shown] {
        // Declared before the connection that is given it, and so destroyed after it.
        CallWatchdog watchdog;
        ServerConnection server(settings, UploadTimings(), watchdog);
        MasterLocalStore local(storePath);
        try {
            server.open();
            return Attempt{joinShop(server, local, settings.till, mayReplaceLocal,
                                    [shown](const QString &step, qint64 done, qint64 total) {
                                        // Widgets may be touched only on their own thread, so the
                                        // report is queued there, with step, done and total
                                        // copied.
                                        QMetaObject::invokeMethod(
                                            shown.data(),
                                            [shown, step, done, total] {
                                                if (shown)
                                                    shown->showProgress(step, done, total);
                                            },
                                            Qt::QueuedConnection);
                                    }),
                           {}};
        } catch (const UploadFailure &failure) {
            return Attempt{std::nullopt, failure.text};
        }
    });
}

} // namespace

void joinShopAtStart(const ServerSettings &settings, const QString &storePath)
{
    if (joinedShopChange())
        return;
    Attempt attempt = attemptJoin(settings, storePath, false);
    // The first attempt's connections are closed by now, so none is held while the question is
    // open. The second attempt starts from the beginning with new ones.
    if (attempt.outcome == JoinOutcome::NeedsConsent) {
        if (!dialogs().confirm(QStringLiteral("确认加入商店服务器？本机商品资料将以服务器为准")))
            return;
        attempt = attemptJoin(settings, storePath, true);
    }
    if (!attempt.outcome)
        dialogs().message(QStringLiteral("本机这次没有加入商店服务器，照常收银，下次启动时再试。\n") + attempt.failure);
}

} // namespace lb
