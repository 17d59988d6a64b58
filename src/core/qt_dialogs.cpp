#include "qt_dialogs.h"

#include "core/file_dialog.h"
#include "core/title_kept_whole.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>

namespace lb {
namespace {

QWidget *parentWindow()
{
    // An open modal window goes first, so that a box raised from it is stacked above it; with no
    // active window the parent is null.
    return QApplication::activeModalWidget() ? QApplication::activeModalWidget() : QApplication::activeWindow();
}

// The application name is the folder name "lbpos": a box without its own caption
// carries the program's Chinese name instead.
QString captionOr(const QString &title)
{
    return title.isEmpty() ? QStringLiteral("澜柏超市便捷收银") : title;
}

// A one-line input box of fixed size, as a message box is: under a resizable window the
// window manager draws its resize handle, which reads as a stray line under the box.
class InputBox : public TitleKeptWhole<QInputDialog> {
public:
    using TitleKeptWhole::TitleKeptWhole;

protected:
    void showEvent(QShowEvent *event) override
    {
        layout()->setSizeConstraint(QLayout::SetFixedSize); // the layout is made as the box shows
        TitleKeptWhole::showEvent(event);
    }
};

} // namespace

void QtDialogs::message(const QString &text, const QString &title)
{
    TitleKeptWhole<QMessageBox> box(QMessageBox::Information, captionOr(title), text, QMessageBox::Ok, parentWindow());
    box.exec();
}

bool QtDialogs::confirm(const QString &text, const QString &title)
{
    TitleKeptWhole<QMessageBox> box(QMessageBox::Question, captionOr(title), text, QMessageBox::Yes | QMessageBox::No,
                                    parentWindow());
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

bool QtDialogs::input(const QString &title, const QString &prompt, QString &answer, bool masked)
{
    InputBox box(parentWindow());
    box.setWindowTitle(title);
    box.setLabelText(prompt);
    box.setTextEchoMode(masked ? QLineEdit::Password : QLineEdit::Normal);
    box.setTextValue(answer);
    if (box.exec() != QDialog::Accepted)
        return false;
    answer = box.textValue();
    return true;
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
