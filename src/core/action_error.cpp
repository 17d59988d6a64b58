/*
 * Stops an ActionError at the edge of a user action, logging and showing its text; other
 * exceptions pass on to the caller.
 */
#include "core/action_error.h"
#include "core/dialogs.h"
#include "core/program_log.h"

namespace lb {

bool runAction(const std::function<void()> &action)
{
    try {
        action();
        return true;
    } catch (const ActionError &error) {
        qCWarning(lbAction).noquote() << error.text();
        dialogs().message(error.text());
        return false;
    }
}

} // namespace lb
