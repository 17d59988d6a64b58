#include "shop_server/uploader.h"

#include "core/clock.h"
#include "core/program_log.h"
#include "core/texts.h"
#include "shop_server/entry_applier.h"
#include "shop_server/master_pull.h"
#include "shop_server/received_entry.h"
#include "shop_server/upload_failure.h"

namespace lb {
namespace {

constexpr int kKeepSentDays = 30;
constexpr qint64 kPruneEveryMs = 3600 * 1000;

} // namespace

Uploader::Uploader(const ServerSettings &settings, const QString &storePath, const UploadTimings &timings)
    : settings_(settings), timings_(timings), storePath_(storePath), backoffMs_(timings.backoffFirstMs)
{
    // Single-shot, since round arms the next wait itself when it has finished; two rounds cannot
    // overlap.
    next_.setSingleShot(true);
    connect(&next_, &QTimer::timeout, this, &Uploader::round);
}

Uploader::~Uploader() = default;

void Uploader::abandon()
{
    // The flag goes first: a round whose call the watchdog ends must find it set, or it would arm
    // the timer again.
    abandoned_ = true;
    watchdog_.abandon();
}

void Uploader::start()
{
    watchdog_.onSlowCall(std::chrono::milliseconds(timings_.slowCallMs), [this] { emit callHangs(); });
    outbox_ = std::make_unique<OutboxConnection>(storePath_);
    server_ = std::make_unique<ServerConnection>(settings_, timings_, watchdog_);
    master_ = std::make_unique<MasterLocalStore>(storePath_);
    connect(&wakeUp_, &MasterWakeUp::changed, this, [this] {
        pullWanted_ = true;
        if (server_->isOpen())
            next_.start(0);
    });
    next_.start(0);
}

void Uploader::round()
{
    if (abandoned_)
        return;
    int waitMs = timings_.pollMs;
    try {
        if (!server_->isOpen()) {
            server_->open();
            lastHeartbeat_ = QDateTime::currentDateTimeUtc();
        }
        const int sent = sendBatch();
        // A full batch means more are waiting: catch up without pausing.
        const bool catchingUp = sent == timings_.batchEntries;
        pullWhenDue(sent > 0, catchingUp);
        report(true, QString());
        logConnected();
        backoffMs_ = timings_.backoffFirstMs;
        if (catchingUp)
            waitMs = 0;
    } catch (const UploadFailure &failure) {
        logFailure(failure);
        server_->close();
        try {
            report(false, failure.refused ? failure.text : QString());
        } catch (const UploadFailure &) {
            // The store cannot be read either: the next round tries both again.
        }
        waitMs = backoffMs_;
        backoffMs_ = qMin(backoffMs_ * 2, timings_.backoffMaxMs);
    }
    if (!abandoned_)
        next_.start(waitMs);
}

int Uploader::sendBatch()
{
    const QString origin = outbox_->origin();
    if (!origin.isEmpty())
        pruneNowAndThen();
    const QList<PendingEntry> pending = origin.isEmpty() ? QList<PendingEntry>() : outbox_->pending(timings_.batchEntries);
    if (pending.isEmpty()) {
        // An idle connection is still checked now and then, so that the status tells
        // the truth about a server that went away.
        const QDateTime now = QDateTime::currentDateTimeUtc();
        if (lastHeartbeat_.msecsTo(now) >= timings_.heartbeatMs) {
            server_->checkSchema();
            lastHeartbeat_ = now;
        }
        return 0;
    }
    QList<qint64> ids;
    for (const PendingEntry &entry : pending) {
        parseReceivedEntry(entry.id, entry.payload); // refused here with the entry's own reason
        ids << entry.id;
    }
    const EntrySource source{settings_.till, origin, outbox_->originsBefore()};
    server_->run(QStringLiteral("BEGIN"));
    applyEntries(*server_, source, pending);
    server_->run(QStringLiteral("COMMIT"));
    if (!serverHoldsEntries(*server_, source, pending))
        throw UploadFailure{QStringLiteral("商店服务器没有留下刚上传的记录，稍后重传。")};
    lastHeartbeat_ = QDateTime::currentDateTimeUtc();
    outbox_->markSent(ids, timeText(Clock::now()));
    return int(pending.size());
}

void Uploader::pullWhenDue(bool entriesSent, bool catchingUp)
{
    // An unjoined till uploads and pulls nothing.
    if (!master_->joinedChange())
        return;
    wakeUp_.listen(*server_, watchdog_, std::chrono::milliseconds(timings_.callDeadlineMs));
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // Entries sent change the stock and members they name.
    if (entriesSent)
        pullWanted_ = true;
    const bool pollDue = !lastPull_.isValid() || lastPull_.msecsTo(now) >= timings_.masterPollMs;
    // While a catch-up's batches go up, a wanted pull waits for the poll's time: every
    // batch's own effects are a change the server tells of, and a pull reads all the
    // entries still waiting, so one after each batch cost more than the batch.
    if (!pollDue && (!pullWanted_ || catchingUp))
        return;
    if (pullMasterChanges(*server_, *master_, settings_.till) > 0)
        emit masterDataCameDown();
    pullWanted_ = false;
    lastPull_ = now;
    lastHeartbeat_ = now;
}

void Uploader::pruneNowAndThen()
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    if (lastPrune_.isValid() && lastPrune_.msecsTo(now) < kPruneEveryMs)
        return;
    outbox_->pruneSentBefore(timeText(Clock::now().addDays(-kKeepSentDays)));
    lastPrune_ = now;
}

// The log tells each change of the link, not each round of an outage: a failure once
// for as long as its text stays the same, the return of the connection once.
void Uploader::logFailure(const UploadFailure &failure)
{
    if (failure.text == loggedFailure_)
        return;
    loggedFailure_ = failure.text;
    qCWarning(lbServer).noquote() << (failure.refused ? QStringLiteral("商店服务器拒绝：") : QStringLiteral("上传失败："))
                                         + failure.text;
}

void Uploader::logConnected()
{
    if (!loggedFailure_.isNull() || !loggedConnected_)
        qCInfo(lbServer).noquote() << QStringLiteral("已连接商店服务器");
    loggedFailure_ = QString();
    loggedConnected_ = true;
}

void Uploader::report(bool connected, const QString &refusal)
{
    const OutboxFigures figures = outbox_->origin().isEmpty() ? OutboxFigures() : outbox_->figures();
    emit stateChanged(UploadState{connected, figures.pending, figures.oldestMade, refusal});
}

} // namespace lb
