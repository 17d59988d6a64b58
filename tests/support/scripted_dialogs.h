#pragma once

#include "core/dialogs.h"

#include <QQueue>
#include <QString>
#include <QStringList>
#include <functional>

namespace lbtest {

// Stands in for every box: records each text shown, answers questions and input boxes
// from queues the test fills, and runs a test's hook while a given message is "up".
class ScriptedDialogs : public lb::Dialogs {
public:
    ScriptedDialogs() { lb::setDialogs(this); }
    ~ScriptedDialogs() override { lb::setDialogs(nullptr); }

    struct Input {
        bool accepted = true;
        QString text;
    };

    QStringList shown;         // every message, question and input prompt, in order
    QStringList titles;        // the title of each, in the same order
    QList<bool> maskedInputs;  // for each input box, whether it was masked
    QQueue<bool> answers;      // Yes/No answers; an empty queue answers No
    QQueue<Input> inputs;      // input box answers; an empty queue cancels
    QQueue<QString> fileNames; // file dialog answers; an empty queue cancels
    QQueue<QString> filters;   // filters left chosen in save dialogs; empty: the first offered
    QString saveDefaultName;   // what the last save dialog proposed
    QString saveFilter;        // and the filters it offered
    QStringList defaultNames;  // the name each save dialog suggested
    // Runs when a message with this exact text is shown (for example, while the
    // weighing message is up the scale sends its chunks).
    std::function<void(const QString &)> onMessage;
    // Runs when a question is asked, before it is answered.
    std::function<void(const QString &)> onConfirm;

    void message(const QString &text, const QString &title) override;
    bool confirm(const QString &text, const QString &title) override;
    bool input(const QString &title, const QString &prompt, QString &answer, bool masked) override;
    QString openFileName(const QString &title, const QString &filter) override;
    QString saveFileName(const QString &title, const QString &defaultName, const QString &filter,
                         QString *selectedFilter) override;

    void clear()
    {
        shown.clear();
        titles.clear();
        maskedInputs.clear();
    }
};

} // namespace lbtest
