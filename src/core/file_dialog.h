#pragma once

#include <QString>

class QWidget;

namespace lb {

// The program's open and save dialogs: Qt's own rather than the desktop's, so that they
// speak Chinese on any desktop, in the detail view of FileListTexts, each column but the
// name as wide as what it shows in the folder open. An empty result means cancelled.
QString chooseFileToOpen(QWidget *parent, const QString &title, const QString &filter);
// `defaultName` may hold a folder before the name. The filter left chosen goes to
// `selectedFilter` when given, which also names the one chosen at first. An existing file
// is taken without a question: callers ask when they must.
QString chooseFileToSave(QWidget *parent, const QString &title, const QString &defaultName, const QString &filter,
                         QString *selectedFilter);

} // namespace lb
