#include "qt_dialogs.h"

#include "core/file_dialog.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>

namespace lb {
namespace {

QWidget *parentWindow()
{
    return QApplication::activeModalWidget() ? QApplication::activeModalWidget() : QApplication::activeWindow();
}

// The application name is the folder name "lbpos": a box without its own caption
// carries the program's Chinese name instead.
QString captionOr(const QString &title)
{
    return title.isEmpty() ? QStringLiteral("澜柏超市便捷收银") : title;
}

} // namespace

void QtDialogs::message(const QString &text, const QString &title)
{
    QMessageBox::information(parentWindow(), captionOr(title), text);
}

bool QtDialogs::confirm(const QString &text, const QString &title)
{
    return QMessageBox::question(parentWindow(), captionOr(title), text,
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        == QMessageBox::Yes;
}

bool QtDialogs::input(const QString &title, const QString &prompt, QString &answer, bool masked)
{
    bool ok = false;
    const QString text = QInputDialog::getText(parentWindow(), title, prompt,
                                               masked ? QLineEdit::Password : QLineEdit::Normal,
                                               answer, &ok);
    if (ok)
        answer = text;
    return ok;
}

QString QtDialogs::openFileName(const QString &title, const QString &filter)
{
    return chooseFileToOpen(parentWindow(), title, filter);
}

QString QtDialogs::saveFileName(const QString &title, const QString &defaultName, const QString &filter,
                                QString *selectedFilter)
{
    return chooseFileToSave(parentWindow(), title, defaultName, filter, selectedFilter);
}

} // namespace lb
