#pragma once

#include <QString>

namespace lb {

// Ends this run and starts the program file again, detached and without arguments: the
// new instance begins afresh, with its login window, on the changed store. The store's
// and the catalogue server's connections must be closed already; the store's lock is
// freed here so that the new instance is let in. When the program cannot be started
// the user is told to start it by hand; this run ends all the same.
void restartProgram(const QString &programPath);

} // namespace lb
