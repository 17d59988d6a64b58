#include "app/outbox_start.h"

#include "core/action_error.h"
#include "store/outbox.h"

namespace lb {

std::optional<ServerSettings> enableOutboxFromSettings()
{
    // Only a [server] section can be refused. Its fault is shown and the till sells on
    // without a link, still queueing: the entries wait in the store until the settings
    // are put right, so that no sale of a till meant for the shop server is missing there.
    std::optional<ServerSettings> server;
    const bool read = runAction([&] { server = readServerSettings(); });
    setOutboxEnabled(!read || server.has_value());
    return server;
}

} // namespace lb
