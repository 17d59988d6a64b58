/*
 * Builds a placeholder dialog that holds nothing but a centred notice. The caller has to show it
 * and, when no parent is given, delete it.
 */
#include "app/back_office_window.h"

#include <QLabel>
#include <QVBoxLayout>

namespace lb {

QDialog *makeBackOfficeWindow(const char *objectName, const QString &caption, QWidget *parent)
{
    auto *window = new QDialog(parent);
    window->setObjectName(QLatin1String(objectName));
    window->setWindowTitle(caption);
    window->resize(800, 560);
    auto *layout = new QVBoxLayout(window);
    auto *note = new QLabel(QStringLiteral("本功能尚未开放。"), window);
    note->setAlignment(Qt::AlignCenter);
    layout->addWidget(note);
    return window;
}

} // namespace lb
