#pragma once

#include <QString>
#include <QStringList>

namespace lb {

// What the command line asks of this run.
struct CommandLine {
    enum class Outcome { Run, Print, Refuse };
    Outcome outcome = Outcome::Run;
    QString text; // the help or the version (Print), or what is wrong (Refuse)
    QString home; // --home; empty when not given
};

// Reads the program's arguments (the first is the program itself; QApplication has
// already taken out Qt's own options such as -platform).
CommandLine readCommandLine(const QStringList &arguments);

} // namespace lb
