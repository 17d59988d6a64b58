#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace lbtest {

// Every text a person can see on a window as it is shown now: titles, labels, buttons,
// group boxes, tabs, grid column captions, placeholders, list choices, menus and
// tooltips. Each entry reads "<object name>: <text>".
QStringList visibleTexts(QWidget *window);

// The entries that still hold a Latin letter once the mnemonics ("(&Y)", "&") and every
// match of the allowed patterns (regular expressions: "COM[1-4]", "xls") are taken out.
QStringList textsWithLatinLetters(const QStringList &texts, const QStringList &allowedPatterns);

} // namespace lbtest
