#pragma once

#include "core/server_settings.h"
#include "shop_server/call_watchdog.h"
#include "shop_server/server_connection.h"

#include <memory>

namespace lb {

// The window thread's own connection to the shop server, for the calls a person waits on:
// master-data writes, stored value at settling and top-up, the whole-shop reports. Opened
// when first needed and again after a failure; bounded like the uploader's calls, with
// shorter limits.
class WindowServer {
public:
    explicit WindowServer(const ServerSettings &settings, const UploadTimings &timings = windowTimings());
    const ServerSettings &settings() const { return settings_; }
    // Open and its schema checked; throws UploadFailure when the server cannot be reached
    // or is refused.
    ServerConnection &connection();

    static UploadTimings windowTimings();

private:
    ServerSettings settings_;
    CallWatchdog watchdog_;
    ServerConnection connection_;
};

// Set by app/ when install.ini has a [server] section; nullptr on the standalone till.
WindowServer *windowServer();
void setWindowServer(std::unique_ptr<WindowServer> server);

} // namespace lb
