/*
 * Each box first records what it was asked, so a test can check the texts even when the reply is a
 * refusal. Message and question hooks run next, and replies then come off the front of the queues,
 * so a test queues them in the order the program will ask.
 */
#include "support/scripted_dialogs.h"

namespace lbtest {

void ScriptedDialogs::message(const QString &text, const QString &title)
{
    shown << text;
    titles << title;
    if (onMessage)
        onMessage(text);
}

bool ScriptedDialogs::confirm(const QString &text, const QString &title)
{
    shown << text;
    titles << title;
    // The hook runs before the queue is looked at, so it can still queue the answer to this very
    // question.
    if (onConfirm)
        onConfirm(text);
    return answers.isEmpty() ? false : answers.dequeue();
}

bool ScriptedDialogs::input(const QString &title, const QString &prompt, QString &answer, bool masked)
{
    shown << prompt;
    titles << title;
    maskedInputs << masked;
    if (inputs.isEmpty())
        return false;
    const Input next = inputs.dequeue();
    // A cancelled box leaves the caller's text as it was.
    if (next.accepted)
        answer = next.text;
    return next.accepted;
}

QString ScriptedDialogs::openFileName(const QString &title, const QString &)
{
    shown << title;
    titles << title;
    return fileNames.isEmpty() ? QString() : fileNames.dequeue();
}

QString ScriptedDialogs::saveFileName(const QString &title, const QString &defaultName, const QString &filter,
                                      QString *selectedFilter)
{
    shown << title;
    defaultNames << defaultName;
    titles << title;
    saveDefaultName = defaultName;
    saveFilter = filter;
    // With no queued filter, "A (*.a);;B (*.b)" yields "A (*.a)". A queued filter is used up even
    // when the dialog is then cancelled.
    const QString chosenFilter = filters.isEmpty() ? filter.section(QStringLiteral(";;"), 0, 0) : filters.dequeue();
    if (selectedFilter)
        *selectedFilter = chosenFilter;
    return fileNames.isEmpty() ? QString() : fileNames.dequeue();
}

} // namespace lbtest
