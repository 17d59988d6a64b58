#include "app/outbox_start.h"

#include "core/action_error.h"
#include "core/server_settings.h"
#include "store/outbox.h"

namespace lb {

void enableOutboxFromSettings()
{
    // Only a [server] section can be refused. Its fault is shown and the till sells on,
    // still queueing: the entries wait in the store until the settings are put right,
    // so that no sale of a till meant for the shop server is missing there.
    bool enabled = true;
    runAction([&] { enabled = readServerSettings().has_value(); });
    setOutboxEnabled(enabled);
}

} // namespace lb
