#pragma once

// A temporary store with a logged-in stock keeper and a frozen clock, and helpers that
// set products up and enter lines through the entry rules.

#include "core/action_error.h"
#include "core/clock.h"
#include "core/session.h"
#include "stock/stock_lines.h"
#include "support/scripted_dialogs.h"
#include "support/temp_store.h"

#include <QTest>

namespace stocktest {

inline const QString kOperator = QStringLiteral("库管");
inline const QString kOtherOperator = QStringLiteral("店长");
inline const QDateTime kNow(QDate(2014, 7, 24), QTime(9, 5, 3));

class StockStore {
public:
    StockStore()
    {
        lb::session().currentOperator = kOperator;
        lb::Clock::setFixed(kNow);
    }
    ~StockStore() { lb::Clock::useSystem(); }

    // A product with its cost price, stock and last purchase price.
    static void addProduct(const QString &id, const QString &cost, const QString &stock,
                           const QString &lastPrice = QStringLiteral("0"), const QString &price = QStringLiteral("5"))
    {
        lbtest::TempStore::exec(QStringLiteral("INSERT INTO spxx (id, spmc, lbid, dw, ggxh, sccs, sj, cbj, scjj, kc, jf, zk)"
                                               " VALUES (?, ?, 6, '瓶', '500ml', '', ?, ?, ?, ?, 1, 1)"),
                                {id, QStringLiteral("商品") + id, num(price), num(cost), num(lastPrice), num(stock)});
    }

    // Looks the product up and adds a line at this price and quantity, as the entry bar does.
    static void enterLine(const QString &id, const QString &price, const QString &quantity,
                          const QString &supplier = QStringLiteral("供货商甲"))
    {
        try {
            lb::addStockLine(lb::findStockProduct(id), {id, price, quantity, supplier});
        } catch (const lb::ActionError &e) {
            QFAIL(qPrintable(e.text()));
        }
    }

    static QVariant num(const QString &text) { return lb::Decimal::parseOrZero(text).toVariant(); }

    lbtest::TempStore store;
    lbtest::ScriptedDialogs boxes;
};

} // namespace stocktest
