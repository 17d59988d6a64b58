#pragma once

#include <QFont>
#include <QGridLayout>
#include <QShowEvent>
#include <QSpacerItem>
#include <QString>

namespace lb {

// The width a window needs for its title bar to show `title` whole: window managers draw
// the title in a bold face larger than the window's text, beside the window's icon and up
// to three buttons.
int titleBarWidth(const QString &title, const QFont &font);

// A box (QMessageBox, QInputDialog) at least as wide as its title bar needs. Qt sizes a
// message box by its layout as it shows, allowing the title 50 pixels beside it in Qt's own
// title font, which a window manager's larger title and its buttons exceed ("澜柏… 收银");
// an input box is as wide as its prompt. A message box sets its size again on every layout
// request, so the room goes into the layout, as an empty item of the title bar's width.
template <typename Box> class TitleKeptWhole : public Box {
public:
    using Box::Box;

protected:
    // Each box of the program shows once.
    void showEvent(QShowEvent *event) override
    {
        const int needed = titleBarWidth(this->windowTitle(), this->font());
        auto *room = new QSpacerItem(needed, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
        // A row of its own under the rest (a message box's grid, an input box's column).
        if (auto *grid = qobject_cast<QGridLayout *>(this->layout()))
            grid->addItem(room, grid->rowCount(), 0, 1, grid->columnCount());
        else
            this->layout()->addItem(room);
        this->layout()->activate(); // sized now, before the window appears
        Box::showEvent(event);
    }
};

} // namespace lb
