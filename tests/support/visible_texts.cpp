/*
 * Walks a window's widget tree and collects the texts it shows as "name: text" entries, then
 * filters such entries for leftover Latin letters. The walk hands the window and its shown
 * descendants to one helper, which tests the widget against the Qt classes that carry text. The
 * filter depends on the entry format, since it cuts the name off before it looks for letters.
 */
#include "support/visible_texts.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTabBar>
#include <QTableView>
#include <QTextDocumentFragment>
#include <QTreeView>
#include <QWidget>

namespace lbtest {
namespace {

// Tags and entities would count as Latin letters, so rich text is reduced to what is rendered:
// "<b>合计</b>" gives "合计".
QString plain(const QString &text)
{
    return Qt::mightBeRichText(text) ? QTextDocumentFragment::fromHtml(text).toPlainText() : text;
}

// Lists and other views without column captions give null, which the caller takes as nothing to
// add.
QHeaderView *columnHeader(QAbstractItemView *view)
{
    if (auto *table = qobject_cast<QTableView *>(view))
        return table->horizontalHeader();
    if (auto *tree = qobject_cast<QTreeView *>(view))
        return tree->header();
    return nullptr;
}

void addItemViewTexts(QAbstractItemView *view, const QString &name, QStringList &texts)
{
    QHeaderView *header = columnHeader(view);
    // A view without a model has no captions to read, and a hidden header shows none.
    if (!view->model() || !header || header->isHidden())
        return;
    for (int column = 0; column < view->model()->columnCount(); ++column)
        if (!header->isSectionHidden(column))
            texts << name + QStringLiteral(": ") + view->model()->headerData(column, Qt::Horizontal).toString();
}

void addWidgetTexts(QWidget *widget, QStringList &texts)
{
    const QString name =
        widget->objectName().isEmpty() ? QString::fromLatin1(widget->metaObject()->className()) : widget->objectName();
    // Blank texts are dropped here, so callers can pass unset tooltips and titles unchecked.
    auto add = [&](const QString &text) {
        if (!text.trimmed().isEmpty())
            texts << name + QStringLiteral(": ") + plain(text);
    };
    if (widget->isWindow())
        add(widget->windowTitle());
    add(widget->toolTip());
    if (auto *label = qobject_cast<QLabel *>(widget))
        add(label->text());
    if (auto *button = qobject_cast<QAbstractButton *>(widget))
        add(button->text());
    if (auto *group = qobject_cast<QGroupBox *>(widget))
        add(group->title());
    if (auto *edit = qobject_cast<QLineEdit *>(widget))
        add(edit->placeholderText());
    if (auto *combo = qobject_cast<QComboBox *>(widget))
        for (int i = 0; i < combo->count(); ++i)
            add(combo->itemText(i));
    if (auto *tabs = qobject_cast<QTabBar *>(widget))
        for (int i = 0; i < tabs->count(); ++i) {
            add(tabs->tabText(i));
            add(tabs->tabToolTip(i));
        }
    // The qobject_cast tests are separate, not an else chain, because a widget can have several
    // kinds of text, such as a tooltip and a caption.
    if (auto *view = qobject_cast<QAbstractItemView *>(widget))
        addItemViewTexts(view, name, texts);
    for (QAction *action : widget->actions())
        add(action->text());
}

} // namespace

QStringList visibleTexts(QWidget *window)
{
    QStringList texts;
    addWidgetTexts(window, texts);
    // The search is recursive. isVisibleTo() asks whether a child would show if the window did, so
    // the window need not be on screen; child windows count even while hidden.
    for (QWidget *child : window->findChildren<QWidget *>())
        if (child->isVisibleTo(window) || child->isWindow())
            addWidgetTexts(child, texts);
    return texts;
}

QStringList textsWithLatinLetters(const QStringList &texts, const QStringList &allowedPatterns)
{
    // "保存(&S)" becomes "保存" and "&Save" becomes "Save"; an ampersand before a space stays.
    static const QRegularExpression mnemonic(QStringLiteral("\\(&[A-Za-z0-9]\\)|&(?=\\S)"));
    static const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
    QList<QRegularExpression> allowed;
    for (const QString &pattern : allowedPatterns)
        allowed << QRegularExpression(pattern);
    QStringList found;
    for (const QString &entry : texts) {
        // Cuts at the first ": ", so an object name in Latin letters does not make its entry a
        // find.
        QString text = entry.mid(entry.indexOf(QStringLiteral(": ")) + 2);
        text.remove(mnemonic);
        for (const QRegularExpression &pattern : allowed)
            text.remove(pattern);
        if (text.contains(latin))
            found << entry;
    }
    return found;
}

} // namespace lbtest
