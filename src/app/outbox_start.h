#pragma once

namespace lb {

// At start, with the store open: a till with a [server] section in install.ini queues
// each posting for the shop server; without one it is the standalone till.
void enableOutboxFromSettings();

} // namespace lb
