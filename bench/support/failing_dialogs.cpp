/*
 * Turns each dialog request into its text on stderr and exit status 2.
 */
#include "support/failing_dialogs.h"

#include <cstdio>
#include <cstdlib>

namespace lbbench {
namespace {

// With noreturn, the bool and QString overrides below need no return statement.
[[noreturn]] void fail(const QString &text)
{
    std::fprintf(stderr, "unexpected message: %s\n", qPrintable(text));
    // exit skips the destructors of locals still on the stack.
    std::exit(2);
}

} // namespace

void FailingDialogs::message(const QString &text, const QString &)
{
    fail(text);
}
bool FailingDialogs::confirm(const QString &text, const QString &)
{
    fail(text);
}
bool FailingDialogs::input(const QString &, const QString &prompt, QString &, bool)
{
    fail(prompt);
}
QString FailingDialogs::openFileName(const QString &title, const QString &)
{
    fail(title);
}
QString FailingDialogs::saveFileName(const QString &title, const QString &, const QString &, QString *)
{
    fail(title);
}

} // namespace lbbench
