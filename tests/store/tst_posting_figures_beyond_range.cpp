#include "checkout/sale_posting.h"
#include "core/action_error.h"
#include "core/clock.h"
#include "core/session.h"
#include "store/exact_sql.h"
#include "store/store.h"
#include "store/summary_build.h"
#include "support/scripted_dialogs.h"
#include "support/temp_store.h"
#include "till/sale.h"

#include <QTest>
#include <memory>

using lbtest::TempStore;

namespace {

const QString kOperator = QStringLiteral("张三");

void parkLine(const QVariant &amount, const QVariant &cost = 0.5)
{
    TempStore::exec(QStringLiteral("INSERT INTO posxssp (xsid, spid, spmc, lbid, dj, dzl, zje, sl, zhje, czy, cbj, jf)"
                                   " VALUES ('', '1', '糖', 1, ?, 1, ?, 1, ?, ?, ?, 0)"),
                    {amount, amount, amount, kOperator, cost});
}

void postParkedLines(const QString &due)
{
    lb::Sale sale;
    sale.reload(true);
    sale.renumber();
    lb::postSale(sale, {due, due, QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")});
}

QString summaryDifferences()
{
    return lb::summaryDifferences(lb::Store::database()).join(u'\n');
}

} // namespace

// The postings add their rows to the summaries and the shift record in memory first:
// figures beyond 64 bits of millionths come out as a rebuild from the rows, or as adding
// the lines one by one, makes them.
class PostingFiguresBeyondRangeTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        store_ = std::make_unique<TempStore>();
        TempStore::addProduct(QStringLiteral("1"), QStringLiteral("糖"), QStringLiteral("1"));
        lb::session().currentOperator = kOperator;
        lb::Clock::setFixed(QDateTime(QDate(2014, 7, 24), QTime(9, 0)));
    }

    void cleanup()
    {
        store_.reset();
        lb::Clock::useSystem();
    }

    // A line whose cost in millionths leaves 64 bits is summed as a real number.
    void aLineBeyondIsSummedAsTheRebuildSumsIt()
    {
        parkLine(2, 1e14);
        parkLine(3);
        postParkedLines(QStringLiteral("5"));

        QCOMPARE(summaryDifferences(), QString());
        QCOMPARE(TempStore::scalar(QStringLiteral("SELECT typeof(cbje) || ' ' || zhje FROM line_days")).toString(),
                 QStringLiteral("real 5000000"));
    }

    // Lines whose cost in millionths sums beyond 64 bits stop the posting, as the sum
    // over the rows would stop a report: nothing is written.
    void linesSummingBeyondStopThePosting()
    {
        parkLine(1, 5e12);
        parkLine(1, 5e12);
        try {
            postParkedLines(QStringLiteral("2"));
            QFAIL("posted");
        } catch (const lb::ActionError &e) {
            QVERIFY2(e.text().startsWith(lb::sumOutOfRangeText()), qPrintable(e.text()));
        }
        QCOMPARE(TempStore::scalar(QStringLiteral("SELECT count(*) FROM posxsd")).toInt(), 0);
        QCOMPARE(TempStore::scalar(QStringLiteral("SELECT count(*) FROM lsxssp")).toInt(), 0);
        QCOMPARE(TempStore::scalar(QStringLiteral("SELECT count(*) FROM posxssp")).toInt(), 2);
    }

    // A shift whose sold amount is close to the 64-bit limit: the second line takes it
    // beyond, and the record holds what adding the lines one by one gives.
    void aShiftRecordNearTheLimitTakesTheLinesOneByOne()
    {
        parkLine(1);
        postParkedLines(QStringLiteral("1"));
        TempStore::exec(QStringLiteral("UPDATE shift_record SET sold_amount = 9223372036854775000 WHERE czy = ?"),
                        {kOperator});
        parkLine(0.0005);
        parkLine(0.001);
        postParkedLines(QStringLiteral("0.0015"));

        QCOMPARE(TempStore::scalar(QStringLiteral("SELECT quote(sold_amount) FROM shift_record WHERE czy = ?"), {kOperator})
                     .toString(),
                 TempStore::scalar(QStringLiteral("SELECT quote((9223372036854775000 + 500) + 1000)")).toString());
        QCOMPARE(TempStore::scalar(QStringLiteral("SELECT sold_lines FROM shift_record WHERE czy = ?"), {kOperator}).toInt(),
                 3);
        QCOMPARE(summaryDifferences(), QString());
    }

private:
    lbtest::ScriptedDialogs dialogs_;
    std::unique_ptr<TempStore> store_;
};

QTEST_MAIN(PostingFiguresBeyondRangeTest)
#include "tst_posting_figures_beyond_range.moc"
