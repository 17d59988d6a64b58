/*
 * Runs every server call of the windows on one dedicated thread and hands the result, or the
 * exception, back to the caller. A call goes through call(), which queues a job on context_; the
 * job gets its connection from openConnection(), so a closed one is reopened before the work
 * starts. connection_ is touched on thread_ alone and therefore needs no lock, and the queue of
 * context_ keeps the jobs in order. runUnwaited() uses the same queue but does not wait.
 */
#include "shop_server/window_server.h"

#include "core/blocking_waits.h"
#include "shop_server/upload_failure.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <QSemaphore>
#include <exception>

namespace lb {
namespace {

// The pointer is null until setWindowServer() fills it, so callers of windowServer() have to test
// it.
std::unique_ptr<WindowServer> &theWindowServer()
{
    static std::unique_ptr<WindowServer> server;
    return server;
}

} // namespace

WindowServer::WindowServer(const ServerSettings &settings, const UploadTimings &timings)
    : settings_(settings), timings_(timings)
{
    thread_.setObjectName(QStringLiteral("window server"));
    context_ = new QObject;
    context_->moveToThread(&thread_);
    thread_.start();
}

WindowServer::~WindowServer()
{
    watchdog_.abandon(); // a call under way ends at once
    // The connection has to end on the thread that made it, and this blocks until the jobs queued
    // earlier are through. It must come before quit(): with the event loop gone, nothing would
    // answer the blocking call.
    QMetaObject::invokeMethod(
        context_, [this] { connection_.reset(); }, Qt::BlockingQueuedConnection);
    thread_.quit();
    thread_.wait();
    delete context_; // its thread has ended: nothing runs on it any more
}

// The order of the limits matters: the server ends a slow statement at 5000 ms, before the
// watchdog cuts the call at 8000 ms, so the watchdog is left for a server that no longer answers.
// Fields not set here keep the defaults of UploadTimings.
UploadTimings WindowServer::windowTimings()
{
    UploadTimings timings;
    timings.connectTimeoutSeconds = 3;
    timings.statementTimeoutMs = 5000;
    timings.callDeadlineMs = 8000;
    timings.keepaliveIdleSeconds = 5;
    return timings;
}

ServerConnection &WindowServer::openConnection()
{
    if (!connection_)
        connection_ = std::make_unique<ServerConnection>(settings_, timings_, watchdog_);
    if (!connection_->isOpen())
        connection_->open();
    return *connection_;
}

void WindowServer::call(const std::function<void(ServerConnection &connection)> &work)
{
    std::exception_ptr failure;
    // An exception must not leave the job, which runs in the event loop of thread_; it is carried
    // over in `failure` and thrown again on the caller's thread.
    const auto job = [&] {
        try {
            work(openConnection());
        } catch (...) {
            failure = std::current_exception();
        }
    };
    const bool letEventsRun = !BlockingWaits::active() && QCoreApplication::instance();
    if (letEventsRun) {
        // Timers and queued slots of the caller still run in this loop, so a second call may start
        // inside the first; the first then returns only after the nested one. The quit is queued
        // because a direct one, coming before exec(), would be lost.
        QEventLoop waiting;
        QSemaphore done;
        QMetaObject::invokeMethod(
            context_,
            [&] {
                job();
                // Posted while `waiting` still exists: the caller leaves only after the release.
                QMetaObject::invokeMethod(&waiting, &QEventLoop::quit, Qt::QueuedConnection);
                done.release();
            },
            Qt::QueuedConnection);
        waiting.exec(QEventLoop::ExcludeUserInputEvents);
        // The loop may end early (the program quitting ends every loop): the call, which
        // uses what lives here, still finishes first.
        done.acquire();
    } else {
        QMetaObject::invokeMethod(context_, job, Qt::BlockingQueuedConnection);
    }
    if (failure)
        std::rethrow_exception(failure);
}

QList<QVariantList> WindowServer::run(const QString &sql, const QVariantList &values)
{
    QList<QVariantList> rows;
    call([&](ServerConnection &connection) { rows = connection.run(sql, values); });
    return rows;
}

bool WindowServer::reachable()
{
    try {
        call([](ServerConnection &) {});
        return true;
    } catch (const UploadFailure &) {
        return false;
    }
}

void WindowServer::runUnwaited(const QString &sql)
{
    QMetaObject::invokeMethod(
        context_,
        [this, sql] {
            // A closed connection is not opened for this: a new session would have no transaction
            // to roll back.
            try {
                if (connection_ && connection_->isOpen())
                    connection_->run(sql);
            } catch (const UploadFailure &) {
                // The failure closed the connection; the next call opens it again.
            }
        },
        Qt::QueuedConnection);
}

WindowServer *windowServer()
{
    return theWindowServer().get();
}

// Replacing or clearing the server destroys the old one, which waits for its thread, so pointers
// taken from windowServer() earlier are no longer valid.
void setWindowServer(std::unique_ptr<WindowServer> server)
{
    theWindowServer() = std::move(server);
}

} // namespace lb
