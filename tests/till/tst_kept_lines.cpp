/*
 * Checks that a sale which updates its lines in memory stays equal to the store. The tests scan,
 * edit, delete, hold and resume, or change rows behind the sale's back, and after such steps
 * compare it with a second Sale read whole at that moment. The comparison covers fields, footers
 * and total, and the total is also checked against a sum made in SQL. Both sales read the operator
 * from the shared session, so it must be set before a scan or a comparison.
 */
#include "core/clock.h"
#include "core/session.h"
#include "store/exact_sql.h"
#include "store/store.h"
#include "support/scripted_dialogs.h"
#include "support/temp_store.h"
#include "till/held_sales.h"
#include "till/item_entry.h"
#include "till/line_commands.h"
#include "till/sale.h"

#include <QTest>

using namespace lb;
using lbtest::TempStore;

// A scan adds its line to the lines held instead of reading them all again, and the
// total is kept as lines come and change. Whatever happened before, the sale must show
// exactly what a sale read whole from the store shows, its total the store's sum.
class KeptLinesTest : public QObject {
    Q_OBJECT

    struct Fixture {
        TempStore store;
        lbtest::ScriptedDialogs dialogs;
        Sale sale;
        ItemEntry entry{sale, host()};

        Fixture()
        {
            session().currentOperator = QStringLiteral("小王");
            Clock::setFixed(QDateTime(QDate(2014, 7, 24), QTime(15, 30)));
            TempStore::addProduct(QStringLiteral("6901"), QStringLiteral("苹果"), QStringLiteral("3.30"));
            TempStore::addProduct(QStringLiteral("6902"), QStringLiteral("香蕉"), QStringLiteral("0.10"));
            TempStore::addProduct(QStringLiteral("6903"), QStringLiteral("牛奶"), QStringLiteral("12.99"));
            // The number is needed before the first scan, since lines are stored under it. The
            // reload starts the sale from the still empty store.
            sale.renumber();
            sale.reload();
        }
        static ItemEntryHost host()
        {
            ItemEntryHost h;
            h.showUnitPrice = [](const QString &) {};
            h.scalePort = [] { return QStringLiteral("无"); };
            h.weigh = [] { return Weighing(); };
            h.offerNewProduct = [](const QString &) { return false; };
            return h;
        }
        // A failed QCOMPARE returns from this helper and not from the test, so the steps after it
        // still run.
        void scan(const QString &code) { QCOMPARE(entry.enter(code), ItemEntry::Result::Added); }
    };

    // The held lines, current line, footers and total against a sale read whole now.
    static void checkAgainstTheStore(const Sale &kept, const char *step)
    {
        // The fresh sale uses the same store and operator but shares no held lines with the kept
        // one, so a stale line or total shows as a difference.
        Sale fresh;
        fresh.reload(true);
        const QueryModel &a = *kept.lines(), &b = *fresh.lines();
        QVERIFY2(a.recordCount() == b.recordCount(), step);
        // A value held in memory may have another type than the same value read back. If either
        // side is text, the texts are compared; otherwise the values must agree as decimals, with
        // null equal to null but not to 0.
        const auto same = [](const QVariant &x, const QVariant &y) {
            return x.typeId() == QMetaType::QString || y.typeId() == QMetaType::QString
                       ? x.toString() == y.toString()
                       : x.isNull() == y.isNull() && Decimal::fromVariant(x) == Decimal::fromVariant(y);
        };
        for (int r = 0; r < a.recordCount(); ++r)
            for (const QString &field : a.fields())
                QVERIFY2(same(a.value(r, field), b.value(r, field)),
                         qPrintable(QStringLiteral("%1: line %2, %3").arg(QLatin1String(step)).arg(r).arg(field)));
        for (int c = 0; c < a.columnCount(); ++c)
            QVERIFY2(a.footerText(c) == b.footerText(c),
                     qPrintable(QStringLiteral("%1: footer %2").arg(QLatin1String(step)).arg(c)));
        QVERIFY2(kept.totalText() == fresh.totalText(), step);
        // An independent check, as both sales could share a mistake in adding up. The sum is made
        // in whole millionths to stay exact, and is null without lines, which must show as an
        // empty total and not as 0.
        const QVariant sum =
            Store::scalar(QStringLiteral("SELECT %1 FROM posxssp WHERE czy = ?").arg(exactSum(QStringLiteral("zhje"))),
                          {session().currentOperator});
        QVERIFY2(kept.totalText() == (sum.isNull() ? QString() : fromMillionths(sum).toPlainText()),
                 qPrintable(QStringLiteral("%1: total %2").arg(QLatin1String(step), kept.totalText())));
    }

private slots:
    void scansAfterEveryKindOfChangeShowWhatTheStoreHolds()
    {
        Fixture f;
        // Ten cents three times: a sum of binary numbers would miss 0.3.
        for (const char *code : {"6902", "6902", "6902", "6901"})
            f.scan(QString::fromLatin1(code));
        checkAgainstTheStore(f.sale, "scans");
        // 3 × 0.10 + 3.30 = 3.6.
        QCOMPARE(f.sale.totalText(), QStringLiteral("3.6"));
        QCOMPARE(f.sale.lines()->currentRecord(), 3);

        // Changes the line scanned last, which is the current one. The scan that follows must
        // build on the changed total, not on the one kept before.
        setOrAddQuantity(f.sale, QStringLiteral("3"));
        f.scan(QStringLiteral("6903"));
        checkAgainstTheStore(f.sale, "quantity changed, then a scan");
        overridePrice(f.sale, QStringLiteral("10"));
        subtractOne(f.sale);
        f.scan(QStringLiteral("6901"));
        checkAgainstTheStore(f.sale, "price and quantity changed, then a scan");

        // Picks a line in the middle, so the deletion shifts those behind it; the next scan must
        // still land at the end and become current.
        f.sale.lines()->setCurrentRecord(1);
        deleteCurrentLine(f.sale);
        f.scan(QStringLiteral("6902"));
        checkAgainstTheStore(f.sale, "a line deleted, then a scan");
        QCOMPARE(f.sale.lines()->currentRecord(), f.sale.lines()->recordCount() - 1);

        // Relies on a line still being current after each deletion, until the sale is empty.
        while (f.sale.lines()->recordCount() > 0)
            deleteCurrentLine(f.sale);
        checkAgainstTheStore(f.sale, "every line deleted");
        QCOMPARE(f.sale.totalText(), QString());
        f.scan(QStringLiteral("6903"));
        checkAgainstTheStore(f.sale, "a scan into an emptied sale");
    }

    void aHeldSaleBroughtBackTakesFurtherScans()
    {
        Fixture f;
        f.scan(QStringLiteral("6901"));
        f.scan(QStringLiteral("6902"));
        holdSale(f.sale, QString());
        // Holding took the lines out of the sale in progress, so the sale is read again before the
        // next scan.
        f.sale.reload(true);
        f.scan(QStringLiteral("6903"));
        checkAgainstTheStore(f.sale, "a scan after holding");
        // Removes the 6903 line, so the sale in progress is empty when the held one returns under
        // its number.
        deleteCurrentLine(f.sale);
        resumeHeldSale(heldSales().first().id, f.sale.number());
        f.sale.reload(true);
        f.scan(QStringLiteral("6902"));
        checkAgainstTheStore(f.sale, "a scan after the held sale came back");
        QCOMPARE(f.sale.lines()->recordCount(), 3);
        // The two lines brought back and the new scan: 3.30 + 0.10 + 0.10 = 3.5.
        QCOMPARE(f.sale.totalText(), QStringLiteral("3.5"));
    }

    void anotherOperatorsParkedLinesShowWithTheFirstScan()
    {
        Fixture f;
        f.scan(QStringLiteral("6901"));
        // Another operator's lines, left in the store by another till or an earlier shift.
        TempStore::exec(QStringLiteral("INSERT INTO posxssp (xsid, dj, spid, sl, zje, czy, dzl, zhje, spmc, lbid)"
                                       " VALUES ('XS1', 12.99, '6903', 2, 12.99, '小李', 1, 25.98, '牛奶', 1)"));
        // The operator changes without a reload, so the scan itself has to notice that the lines
        // held belong to someone else.
        session().currentOperator = QStringLiteral("小李");
        f.scan(QStringLiteral("6902"));
        checkAgainstTheStore(f.sale, "the other operator's first scan");
        QCOMPARE(f.sale.lines()->recordCount(), 2);
        // The parked 25.98 plus the new 0.10; the first operator's 3.30 must not be counted.
        QCOMPARE(f.sale.totalText(), QStringLiteral("26.08"));

        // Lines the store lost meanwhile (a sale posted elsewhere) are not shown again.
        TempStore::exec(QStringLiteral("DELETE FROM posxssp WHERE czy = '小王'"));
        session().currentOperator = QStringLiteral("小王");
        f.scan(QStringLiteral("6902"));
        checkAgainstTheStore(f.sale, "back to the first operator");
        // The line scanned first was deleted in the store, so the new one stands alone.
        QCOMPARE(f.sale.lines()->recordCount(), 1);
    }
};

QTEST_MAIN(KeptLinesTest)
#include "tst_kept_lines.moc"
