#pragma once

#include <QLabel>
#include <QPushButton>

namespace lb {

// A button of the settings window: Enter typed in one of the window's boxes never
// presses it for the user.
inline QPushButton *settingsButton(const QString &text, const char *objectName, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(objectName));
    button->setAutoDefault(false);
    return button;
}

inline QLabel *redLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setStyleSheet(QStringLiteral("color: red;"));
    return label;
}

} // namespace lb
