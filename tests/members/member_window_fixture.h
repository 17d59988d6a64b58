#pragma once

// The member window on a temporary store, driven through its controls.

#include "core/clock.h"
#include "core/session.h"
#include "members/member_window.h"
#include "store/store.h"
#include "support/scripted_dialogs.h"
#include "support/temp_store.h"
#include "ui/data_grid.h"
#include "ui/query_model.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <memory>

namespace memberstest {

inline const QString kOperator = QStringLiteral("收银员1");
inline const QDateTime kNow(QDate(2014, 7, 24), QTime(9, 5, 3));

class Members {
public:
    Members()
    {
        lb::session().currentOperator = kOperator;
        lb::Clock::setFixed(kNow);
    }
    ~Members() { lb::Clock::useSystem(); }

    // Shows the window as the till's menu does (every showing reloads it).
    void open()
    {
        if (!window)
            window = std::make_unique<lb::MemberWindow>();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }
    void reopen()
    {
        window->hide();
        open();
    }

    template <typename T> T *find(const QString &name) const
    {
        T *found = window->findChild<T *>(name);
        if (!found)
            qFatal("no control %s", qPrintable(name));
        return found;
    }
    QLineEdit *edit(const QString &name) const { return find<QLineEdit>(name); }
    QString text(const QString &name) const { return edit(name)->text(); }
    bool visible(const QString &name) const { return find<QWidget>(name)->isVisible(); }

    // Text as typed into a box (also Chinese, which key clicks cannot send).
    void type(const QString &name, const QString &text)
    {
        QLineEdit *box = edit(name);
        box->setFocus(Qt::MouseFocusReason);
        box->clear();
        QInputMethodEvent typing;
        typing.setCommitString(text);
        QApplication::sendEvent(box, &typing);
    }
    void chooseText(const QString &name, const QString &text) { find<QComboBox>(name)->setEditText(text); }
    void setDate(const QString &name, const QDate &date) { find<QDateEdit>(name)->setDate(date); }
    void click(const QString &name)
    {
        QPushButton *button = find<QPushButton>(name);
        QVERIFY2(button->isVisible(), qPrintable(name + QStringLiteral(" is not visible")));
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // Brings a tab of the window to the front: 0 members, 1 points changes, 2 top-ups.
    void showTab(int index) { find<QTabWidget>(QStringLiteral("memberTabs"))->setCurrentIndex(index); }
    void press(Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); }
    QString focused() const
    {
        QWidget *w = QApplication::focusWidget();
        // An editable drop-down's own line edit stands for the drop-down.
        if (w && qobject_cast<QComboBox *>(w->parentWidget()))
            w = w->parentWidget();
        return w ? w->objectName() : QString();
    }

    // A double click on a row of a grid.
    void doubleClick(const QString &grid, int row)
    {
        QTableView *view = find<lb::DataGrid>(grid)->view();
        const QPoint at = view->visualRect(view->model()->index(row, 1)).center();
        // As the platform sends it: a click, then the double click.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
    }
    lb::QueryModel *list() const { return window->members().model(); }
    lb::QueryModel *gridModel(const QString &grid) const { return find<lb::DataGrid>(grid)->model(); }
    // Selects a row of a grid as a click on it does.
    void select(const QString &grid, int row)
    {
        QTableView *view = find<lb::DataGrid>(grid)->view();
        view->selectionModel()->setCurrentIndex(view->model()->index(row, 1),
                                                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    // A column of a grid's rows as shown, top to bottom.
    QStringList column(const QString &grid, const QString &field) const
    {
        lb::QueryModel *model = gridModel(grid);
        QStringList values;
        for (int r = 0; r < model->recordCount(); ++r)
            values << lb::displayText(model->value(r, field));
        return values;
    }
    QStringList cards() const { return column(QStringLiteral("memberGrid"), QStringLiteral("id")); }

    lbtest::TempStore store;
    lbtest::ScriptedDialogs boxes;
    std::unique_ptr<lb::MemberWindow> window;
};

// Every row of a query as "column=value" texts, numbers in plain number text.
inline QStringList rows(const QString &sql, std::initializer_list<QVariant> values = {})
{
    QStringList out;
    QSqlQuery query = lb::Store::run(sql, values);
    while (query.next()) {
        QStringList cells;
        const QSqlRecord record = query.record();
        for (int i = 0; i < record.count(); ++i) {
            const QVariant v = query.value(i);
            cells << record.fieldName(i) + u'=' + (v.isNull() ? QStringLiteral("NULL") : lb::displayText(v));
        }
        out << cells.join(u' ');
    }
    return out;
}

} // namespace memberstest
