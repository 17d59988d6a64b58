/*
 * Posts sales against a temporary store and reads back what happened to the stock. Each test, and
 * each row of its table, starts with a fresh store, a set operator and a fixed clock. addLine()
 * puts rows into the open sale in posxssp, then post() loads them into a Sale and posts it. The
 * outcome is read by SQL from spxx, which holds the stock, and lsxssp, which holds the posted
 * lines.
 */
#include "checkout/sale_posting.h"
#include "core/clock.h"
#include "core/session.h"
#include "store/store.h"
#include "support/scripted_dialogs.h"
#include "support/temp_store.h"
#include "till/sale.h"

#include <QTest>

using lbtest::TempStore;

// How a posted sale moves the stock of its products.
class PostingStockTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        store_ = std::make_unique<TempStore>();
        lb::session().currentOperator = QStringLiteral("收银员1");
        lb::Clock::setFixed(QDateTime(QDate(2014, 7, 24), QTime(15, 30, 5)));
    }
    void cleanup()
    {
        store_.reset();
        // The fixed clock is static and would otherwise outlive this test.
        lb::Clock::useSystem();
    }

    void stockMoves_data()
    {
        QTest::addColumn<QVariant>("before");        // spxx.kc of product 1
        QTest::addColumn<QStringList>("quantities"); // lines of product 1
        QTest::addColumn<QString>("after");
        // Both lines are of the same product, so the stock falls by each in turn: 10 - 1 - 2 = 7.
        QTest::newRow("sold pieces") << QVariant(10) << QStringList{"1", "2"} << "7";
        QTest::newRow("a return raises it") << QVariant(10) << QStringList{"-1"} << "11";
        // Subtracting doubles would leave 5.55111512312578e-17.
        QTest::newRow("weights come out exact") << QVariant(0.3) << QStringList{"0.1", "0.2"} << "0";
        QTest::newRow("below zero") << QVariant(1.25) << QStringList{"2.5"} << "-1.25";
        QTest::newRow("no stock set counts as 0") << QVariant() << QStringList{"1.5"} << "-1.5";
    }
    void stockMoves()
    {
        QFETCH(QVariant, before);
        QFETCH(QStringList, quantities);
        QFETCH(QString, after);
        TempStore::addProduct(QStringLiteral("1"), QStringLiteral("糖"), QStringLiteral("2"));
        // There is no WHERE because the product just added is the only row; a new store has none.
        TempStore::exec(QStringLiteral("UPDATE spxx SET kc = ?"), {before});
        for (const QString &quantity : quantities)
            addLine(QStringLiteral("1"), quantity);

        post();

        const QVariant kc = TempStore::scalar(QStringLiteral("SELECT kc FROM spxx WHERE id = '1'"));
        QCOMPARE(lb::Decimal::fromVariant(kc).toPlainText(), after);
        // A whole stock stays a whole number in the store.
        if (!after.contains(u'.'))
            QCOMPARE(TempStore::scalar(QStringLiteral("SELECT typeof(kc) FROM spxx")).toString(), QStringLiteral("integer"));
    }

    void aProductThatIsGoneChangesNothing()
    {
        // No product is added, so posting must neither fail nor create one, yet still keep the
        // sold line.
        addLine(QStringLiteral("gone"), QStringLiteral("1"));
        post();
        QCOMPARE(TempStore::scalar(QStringLiteral("SELECT count(*) FROM spxx")).toInt(), 0);
        QCOMPARE(TempStore::scalar(QStringLiteral("SELECT count(*) FROM lsxssp")).toInt(), 1);
    }

private:
    static void addLine(const QString &product, const QString &quantity)
    {
        TempStore::exec(QStringLiteral("INSERT INTO posxssp (xsid, spid, spmc, lbid, dj, dzl, zje, sl, zhje, czy, cbj, jf)"
                                       " VALUES ('', ?, '糖', 1, 2, 1, 2, ?, 2, ?, 1, 1)"),
                        {product, lb::Decimal::parseOrZero(quantity).toVariant(), lb::session().currentOperator});
    }

    static void post()
    {
        lb::Sale sale;
        sale.reload(true);
        // The total comes from the reloaded sale, so it always fits the lines that were added.
        lb::postSale(sale, {sale.totalText(), sale.totalText(), QStringLiteral("0"), QStringLiteral("0"),
                            QStringLiteral("0"), QStringLiteral("0")});
    }

    std::unique_ptr<TempStore> store_;
    lbtest::ScriptedDialogs dialogs_;
};

QTEST_GUILESS_MAIN(PostingStockTest)
#include "tst_posting_stock.moc"
