#pragma once

#include <QString>

namespace lb {

// Why the shop server refused this till's login, in Chinese, from libpq's text; empty for
// a failure that waiting may mend (a server down or out of reach). A refused login is
// told in the status bar as it is: trying again will not help until install.ini or the
// server is put right.
QString loginRefusal(const QString &libpqText, const QString &user, const QString &database);

} // namespace lb
