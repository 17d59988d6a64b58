#pragma once

#include <QLoggingCategory>
#include <QString>

// The areas of the program's log: what a technician reads to trace what a till did.
Q_DECLARE_LOGGING_CATEGORY(lbAction) // an action stopped, its message as the user saw it
Q_DECLARE_LOGGING_CATEGORY(lbStore)  // the store opened, upgraded, backed up, restored
Q_DECLARE_LOGGING_CATEGORY(lbServer) // the shop server: uploads, failures, reconnects
Q_DECLARE_LOGGING_CATEGORY(lbPrint)  // receipts that did not print
Q_DECLARE_LOGGING_CATEGORY(lbImport) // imported files and their refusals

namespace lb {

// The log's file in the home folder, and how much of the past it keeps: the file is
// moved to lbpos.log.1 (and so on, the oldest dropped) once it passes the size.
constexpr qint64 kLogFileBytes = 1 << 20;
constexpr int kLogFilesKept = 5;
QString programLogPath();

// From now on every message of the program (the categories above and Qt's own warnings)
// goes to the log file as one line, "time category level text", besides where it went
// before. Messages compose their own texts: none holds a password, a hash or a code.
void startProgramLog();
// Back to the messages' former destination (tests).
void stopProgramLog();

} // namespace lb
