#pragma once

// A till with a sale loaded and the checkout dialog over it, on a temporary store,
// driven with real key and mouse events.

#include "checkout/checkout_dialog.h"
#include "core/clock.h"
#include "core/session.h"
#include "store/store.h"
#include "support/scripted_dialogs.h"
#include "support/temp_store.h"
#include "till/sale.h"
#include "ui/query_model.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

namespace checkouttest {

inline const QString kOperator = QStringLiteral("收银员1");
inline const QString kOtherOperator = QStringLiteral("收银员2");
inline const QDateTime kNow(QDate(2014, 7, 24), QTime(15, 30, 5));

class Checkout {
public:
    Checkout()
    {
        lb::session().currentOperator = kOperator;
        lb::Clock::setFixed(kNow);
    }
    ~Checkout()
    {
        lb::Clock::useSystem();
        edit("Edit8")->setText(QStringLiteral("1")); // the rate is kept for the run: not into the next test
    }

    // A line of the sale in progress: amount = price x quantity, rate 1.
    static void addLine(const QString &product, const QString &price, const QString &quantity, bool points = true,
                        const QVariant &cost = QVariant(), const QString &who = kOperator)
    {
        const lb::Decimal amount = lb::Decimal::parseOrZero(price) * lb::Decimal::parseOrZero(quantity);
        lbtest::TempStore::exec(QStringLiteral(
                                    "INSERT INTO posxssp (xsid, spid, spmc, lbid, dj, dzl, zje, sl, zhje, czy, cbj, jf)"
                                    " VALUES ('', ?, ?, 3, ?, 1, ?, ?, ?, ?, ?, ?)"),
                                {product, QStringLiteral("商品") + product, lb::Decimal::parseOrZero(price).toVariant(),
                                 lb::Decimal::parseOrZero(price).toVariant(), lb::Decimal::parseOrZero(quantity).toVariant(),
                                 amount.toVariant(), who, cost, points ? 1 : 0});
    }

    void attachMember(const QString &card, const QString &balance, const QString &passwordHash = QString())
    {
        lb::SelectedMember m;
        m.attached = true;
        m.cardNumber = card;
        m.name = QStringLiteral("会员") + card;
        m.balance = balance;
        m.points = QStringLiteral("0");
        m.passwordHash = passwordHash;
        sale.setMember(m);
    }

    // Loads the sale as the till does and opens the dialog, active and focused.
    bool open()
    {
        sale.reload(true);
        sale.renumber();
        dialog.show();
        return QTest::qWaitForWindowActive(&dialog);
    }

    QLineEdit *edit(const char *name) const { return dialog.findChild<QLineEdit *>(QLatin1String(name)); }
    QPushButton *button(const char *name) const { return dialog.findChild<QPushButton *>(QLatin1String(name)); }
    QString text(const char *name) const { return edit(name)->text(); }
    QString focused() const { return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(); }

    // Moves into the field as a click would (without the click's own rule) and types.
    void type(const char *name, const QString &keys)
    {
        QLineEdit *field = edit(name);
        field->setFocus(Qt::MouseFocusReason);
        field->selectAll();
        QTest::keyClicks(field, keys);
    }
    void press(Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); }
    void click(const char *name)
    {
        QWidget *target = edit(name) ? static_cast<QWidget *>(edit(name)) : button(name);
        QTest::mouseClick(target, Qt::LeftButton);
    }

    lbtest::TempStore store;
    lbtest::ScriptedDialogs boxes;
    lb::Sale sale;
    lb::CheckoutDialog dialog{sale};
};

// Every row of a table as "column=value" texts, numbers in plain number text.
inline QStringList rows(const QString &sql)
{
    return lbtest::TempStore::rows(sql);
}

} // namespace checkouttest
