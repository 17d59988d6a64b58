/*
 * Hands out the dialogs in use: the plugged-in replacement, or else one shared QtDialogs.
 */
#include "core/dialogs.h"
#include "core/qt_dialogs.h"

namespace lb {
namespace {

Dialogs *replacement = nullptr;

} // namespace

Dialogs &dialogs()
{
    static QtDialogs real;
    return replacement ? *replacement : real;
}

void setDialogs(Dialogs *d)
{
    replacement = d;
}

} // namespace lb
