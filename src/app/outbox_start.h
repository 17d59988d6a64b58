#pragma once

#include "core/server_settings.h"

#include <optional>

namespace lb {

// At start, with the store open: a till with a [server] section in install.ini queues
// each posting for the shop server and is given the settings to start its link with;
// without one it is the standalone till. A section that is refused is told once and its
// reason kept for the status bar; the till still queues its postings.
struct OutboxStart {
    std::optional<ServerSettings> server;
    QString refusal;
};
OutboxStart enableOutboxFromSettings();

} // namespace lb
