/*
 * Turns an ActionError into a message box and a false result; other exceptions pass on to the
 * caller.
 */
#include "core/action_error.h"
#include "core/dialogs.h"

namespace lb {

bool runAction(const std::function<void()> &action)
{
    try {
        action();
        return true;
    } catch (const ActionError &error) {
        dialogs().message(error.text());
        return false;
    }
}

} // namespace lb
