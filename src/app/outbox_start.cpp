#include "app/outbox_start.h"

#include "core/action_error.h"
#include "store/outbox.h"

namespace lb {

OutboxStart enableOutboxFromSettings()
{
    // Only a [server] section can be refused. Its fault is shown and the till sells on
    // without a link, still queueing: the entries wait in the store until the settings
    // are put right, so that no sale of a till meant for the shop server is missing there.
    OutboxStart start;
    const bool read = runAction([&] {
        try {
            start.server = readServerSettings();
        } catch (const ActionError &refused) {
            start.refusal = refused.text();
            throw;
        }
    });
    setOutboxEnabled(!read || start.server.has_value());
    return start;
}

} // namespace lb
