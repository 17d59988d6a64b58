#pragma once

#include "core/server_settings.h"

#include <optional>

namespace lb {

// At start, with the store open: a till with a [server] section in install.ini queues
// each posting for the shop server and is given the settings to start its link with;
// without one it is the standalone till.
std::optional<ServerSettings> enableOutboxFromSettings();

} // namespace lb
