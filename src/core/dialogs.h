#pragma once

#include <QString>

class QWidget;

namespace lb {

// Every message box, question, input box and file dialog goes through this seam:
// the program plugs in real boxes, tests plug in a scripted stand-in.
class Dialogs {
public:
    virtual ~Dialogs() = default;

    // A modal message with an OK button.
    virtual void message(const QString &text, const QString &title = QString()) = 0;
    // A Yes/No question; true for Yes.
    virtual bool confirm(const QString &text, const QString &title = QString()) = 0;
    // A one-line input box; false when cancelled. Masked boxes show "*" for each character.
    virtual bool input(const QString &title, const QString &prompt, QString &answer, bool masked = false) = 0;
    // Standard file dialogs; an empty result means cancelled. `filter` lists the choices
    // separated by ";;"; the one the user left chosen goes to `selectedFilter` when given.
    // The save dialog never asks about an existing file itself: callers ask when they must.
    virtual QString openFileName(const QString &title, const QString &filter) = 0;
    virtual QString saveFileName(const QString &title, const QString &defaultName, const QString &filter,
                                 QString *selectedFilter = nullptr) = 0;
};

Dialogs &dialogs();
// Replaces the dialogs in use (not owned); nullptr goes back to the real boxes.
void setDialogs(Dialogs *replacement);

} // namespace lb
