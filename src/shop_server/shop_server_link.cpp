/*
 * Runs the uploader on its own thread and wires its signals to the status object. The constructor
 * only connects; start() begins the thread, whose started signal starts the uploader. stop()
 * abandons the current call, ends the event loop and waits for a limited time, after which the
 * link cannot be started again.
 */
#include "shop_server/shop_server_link.h"

#include "shop_server/uploader.h"
#include "store/master_data_notice.h"
#include "store/outbox_notice.h"

#include <QThread>

namespace lb {

ShopServerLink::ShopServerLink(const ServerSettings &settings, const QString &storePath, const UploadTimings &timings,
                               QObject *parent)
    : QObject(parent), timings_(timings), thread_(new QThread), uploader_(new Uploader(settings, storePath, timings))
{
    // Queued signals copy their arguments between threads, which needs the type registered.
    qRegisterMetaType<lb::UploadState>();
    thread_->setObjectName(QStringLiteral("shop server uploader"));
    uploader_->moveToThread(thread_);
    connect(thread_, &QThread::started, uploader_, &Uploader::start);
    // Its connections belong to its thread: it goes there, as the thread ends.
    connect(thread_, &QThread::finished, uploader_, &QObject::deleteLater);
    connect(uploader_, &Uploader::stateChanged, &status_, &ServerStatus::setState);
    connect(uploader_, &Uploader::masterDataCameDown, &MasterDataNotice::instance(), &MasterDataNotice::cameDown);
    // Queued explicitly, so the slot runs from the window's event loop whichever thread emits.
    connect(uploader_, &Uploader::callHangs, &status_, &ServerStatus::callHangs, Qt::QueuedConnection);
    connect(&OutboxNotice::instance(), &OutboxNotice::entryCommitted, &status_, &ServerStatus::entryCommitted);
}

ShopServerLink::~ShopServerLink()
{
    stop();
}

void ShopServerLink::start()
{
    if (thread_ && !thread_->isRunning())
        thread_->start();
}

bool ShopServerLink::stop()
{
    if (!thread_)
        return true;
    // An unstarted thread never emits finished, so deleteLater would not run and both objects are
    // deleted here.
    if (!thread_->isRunning() && !thread_->isFinished()) {
        // Never started: the uploader was never used on another thread.
        delete uploader_;
        delete thread_;
        thread_ = nullptr;
        return true;
    }
    // Called directly, because a queued call would wait behind the one it has to end; quit() too
    // takes effect only once the uploader returns to its event loop.
    uploader_->abandon();
    thread_->quit();
    // A connection being made ends by connect_timeout, every other call at once.
    const bool ended = thread_->wait(QDeadlineTimer((timings_.connectTimeoutSeconds + 5) * 1000));
    if (ended)
        delete thread_;
    else
        qWarning("shop server uploader did not end in time; left running");
    // Cleared after a timeout too, so the destructor's stop() does not wait again. The thread has
    // no parent, so it is not destroyed while running.
    thread_ = nullptr;
    return ended;
}

} // namespace lb
