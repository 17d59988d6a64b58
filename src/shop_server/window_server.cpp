/*
 * Keeps one WindowServer for the whole program and opens its connection on first use. Setting
 * another destroys the one before, so a pointer from windowServer must not be kept across that
 * call.
 */
#include "shop_server/window_server.h"

namespace lb {
namespace {

std::unique_ptr<WindowServer> &theWindowServer()
{
    static std::unique_ptr<WindowServer> server;
    return server;
}

} // namespace

WindowServer::WindowServer(const ServerSettings &settings, const UploadTimings &timings)
    : settings_(settings), connection_(settings, timings, watchdog_)
{
}

UploadTimings WindowServer::windowTimings()
{
    UploadTimings timings;
    timings.connectTimeoutSeconds = 3;
    timings.statementTimeoutMs = 5000;
    timings.callDeadlineMs = 8000;
    timings.keepaliveIdleSeconds = 5;
    return timings;
}

ServerConnection &WindowServer::connection()
{
    // A connection found closed is opened again here, so callers should ask for it at each use.
    if (!connection_.isOpen())
        connection_.open();
    return connection_;
}

WindowServer *windowServer()
{
    return theWindowServer().get();
}

void setWindowServer(std::unique_ptr<WindowServer> server)
{
    theWindowServer() = std::move(server);
}

} // namespace lb
