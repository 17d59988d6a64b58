#include "checkout/sale_posting.h"
#include "core/clock.h"
#include "core/dialogs.h"
#include "core/session.h"
#include "core/texts.h"
#include "maintenance/data_cleanup.h"
#include "members/member_top_up.h"
#include "shift/shift_totals.h"
#include "store/shift_detail_rows.h"
#include "store/shift_record.h"
#include "store/store.h"
#include "store/store_upgrade.h"
#include "store/summaries.h"
#include "support/scripted_dialogs.h"
#include "support/temp_store.h"
#include "till/sale.h"
#include "ui/read_only_connection.h"

#include <QFile>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTest>
#include <memory>

using lbtest::TempStore;

namespace {

const QStringList kOperators = {QStringLiteral("张三"), QStringLiteral("李四"), QStringLiteral("王五")};
const QStringList kMembers = {QStringLiteral("8001"), QStringLiteral("8002")};
const QDateTime kStart(QDate(2014, 7, 1), QTime(8, 0));

QString figures(const std::optional<lb::ShiftTotals> &t)
{
    if (!t)
        return QStringLiteral("no shift");
    const auto text = [](const lb::Decimal &d) { return d.toPlainText(); };
    QStringList parts{t->operatorName, t->shiftStart, QString::number(t->saleCount), text(t->received),
                      text(t->cash),   text(t->card), text(t->storedValue)};
    for (const auto &goods : {t->sold, t->returned})
        parts << (goods
                      ? QStringLiteral("%1 lines %2 / %3").arg(goods->lines).arg(text(goods->quantity), text(goods->amount))
                      : QStringLiteral("none"));
    parts << (t->topUps ? QStringLiteral("%1 top-ups %2 / %3 / %4")
                              .arg(t->topUps->count)
                              .arg(text(t->topUps->credited), text(t->topUps->received), text(t->topUps->bonus))
                        : QStringLiteral("none"));
    return parts.join(QLatin1Char('|'));
}

// What the record says against what the detail rows add up to, for every operator.
QString disagreement()
{
    for (const QString &who : kOperators) {
        const QString recorded = figures(lb::recordedShift(who));
        const QString summed = figures(lb::shiftTotalsFromDetailRows(lb::Store::database(), who));
        if (recorded != summed)
            return who + QStringLiteral(": recorded ") + recorded + QStringLiteral(", summed ") + summed;
    }
    return {};
}

// The rows of shift_record in a store file, read on a connection of the test's own
// (the store's opening would build missing ones).
int recordsIn(const QString &storeFile)
{
    int count = -1;
    const std::atomic_bool never = false;
    lb::withReadOnlyConnection(storeFile, never, [&count](const QSqlDatabase &db) {
        QSqlQuery query(db);
        if (query.exec(QStringLiteral("SELECT count(*) FROM shift_record")) && query.next())
            count = query.value(0).toInt();
    });
    return count;
}

// A line of the current operator's sale in progress; a quantity may be a text that is
// not a number, or missing.
void parkLine(const QString &product, const QVariant &price, const QVariant &quantity, const QVariant &amount)
{
    // The amount is bound twice, for zje and zhje. An invalid QVariant as quantity is stored as
    // NULL.
    TempStore::exec(QStringLiteral("INSERT INTO posxssp (xsid, spid, spmc, lbid, dj, dzl, zje, sl, zhje, czy, cbj, jf)"
                                   " VALUES ('', ?, '糖', 1, ?, 1, ?, ?, ?, ?, 2, 1)"),
                    {product, price, amount, quantity, amount, lb::session().currentOperator});
}

class Shop {
public:
    explicit Shop(quint32 seed) : random_(seed) {}

    void sell()
    {
        const int lines = 1 + pick(4);
        lb::Decimal total;
        for (int i = 0; i < lines; ++i) {
            const QString price = QStringList{"1.5", "0.1", "3.33", "12", "0.07"}.at(pick(5));
            const int kind = pick(20);
            if (kind == 0) {
                parkLine(QStringLiteral("1"), price, QStringLiteral("x"), price);
                continue;
            }
            if (kind == 1) {
                parkLine(QStringLiteral("1"), price, QVariant(), price);
                continue;
            }
            const lb::Decimal quantity =
                lb::Decimal::parseOrZero(QStringList{"1", "2", "0.5", "-1", "1.25", "-0.5"}.at(pick(6)));
            const lb::Decimal amount = lb::Decimal::parseOrZero(price) * quantity;
            parkLine(QString::number(1 + pick(3)), lb::Decimal::parseOrZero(price).toVariant(), quantity.toVariant(),
                     amount.toVariant());
            total += amount;
        }
        lb::Sale sale;
        sale.reload(true);
        sale.renumber();
        lb::PostingAmounts amounts{total.toPlainText(), total.toPlainText(), QStringLiteral("0"),
                                   QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")};
        switch (pick(4)) {
        case 0: // by card
            amounts.cash = QStringLiteral("0");
            amounts.card = total.toPlainText();
            break;
        case 1: { // a member paying part from the stored value
            lb::SelectedMember member;
            member.attached = true;
            member.cardNumber = kMembers.at(pick(2));
            member.name = QStringLiteral("会员");
            member.balance = QStringLiteral("500");
            sale.setMember(member);
            amounts.stored = QStringLiteral("1.25");
            amounts.cash = (total - lb::Decimal::parseOrZero(u"1.25")).toPlainText();
            break;
        }
        case 2: // cash with change
            amounts.cash = (total + lb::Decimal(5)).toPlainText();
            amounts.change = QStringLiteral("5");
            break;
        default:
            break;
        }
        lb::postSale(sale, amounts);
    }

    void topUp()
    {
        // The two figures are picked independently, so the credit may be above, equal to or below
        // the money received, such as 0.02 for 100.
        const QString received = QStringList{"100", "50.5", "0.01"}.at(pick(3));
        const QString credited = QStringList{"110", "50.5", "0.02"}.at(pick(3));
        // A failed QVERIFY leaves only this helper: the failure is recorded, but the calling test
        // goes on with its next line.
        QVERIFY(lb::topUpMember(kMembers.at(pick(2)), received, credited).done);
    }

    // Uses the totalling and storing steps directly instead of lb::runShiftHandover. An operator
    // without an open shift gets no totals, and nothing is stored.
    static void handOver()
    {
        const std::optional<lb::ShiftTotals> totals =
            lb::totalShift(lb::session().currentOperator, lb::timeText(lb::Clock::now()));
        if (totals)
            lb::storeHandover(*totals);
    }

    // Old days only: no sale, line or top-up of a shift still open goes (what the record
    // does then is shown by its own test).
    void cleanUp()
    {
        QDate before = lb::Clock::now().date();
        for (const QString &who : kOperators)
            if (const auto shift = lb::shiftTotalsFromDetailRows(lb::Store::database(), who))
                before = std::min(before, QDate::fromString(shift->shiftStart.left(10), Qt::ISODate));
        lb::CleanupChoice choice;
        choice.from = kStart.date().addDays(-1);
        choice.to = before.addDays(-1 - pick(2));
        choice.zeroStock = pick(2) == 0;
        lb::cleanUpStore(choice);
    }

    // Sales, top-ups and handovers of the three operators, with the clock moving on.
    void trade(int steps)
    {
        for (int step = 0; step < steps; ++step) {
            lb::session().currentOperator = kOperators.at(pick(kOperators.size()));
            if (step % 9 == 8)
                handOver();
            else if (step % 4 == 3)
                topUp();
            else
                sell();
            moveClock();
        }
    }

    // Mostly on, often within the same second, sometimes set back.
    void moveClock()
    {
        const int kind = pick(10);
        if (kind < 3)
            return;
        // Kinds 3 to 7 move on by 1 to 7200, kind 8 by 1 to 86400, and kind 9 goes back by 1 to
        // 7200.
        lb::Clock::advance(kind == 9 ? -qint64(1 + pick(7200)) : qint64(1 + pick(kind < 8 ? 7200 : 86400)));
    }

    // Gives 0 to bound - 1. Each call uses up generator output, so adding, removing or reordering
    // calls changes the later choices of a seed.
    int pick(int bound) { return int(random_.bounded(quint32(bound))); }

private:
    QRandomGenerator random_;
};

} // namespace

class ShiftRecordTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        store_ = std::make_unique<TempStore>();
        dialogs_.clear();
        // Shop picks from just these products and cards, so they must be there before it runs.
        for (const char *product : {"1", "2", "3"})
            TempStore::addProduct(QLatin1String(product), QStringLiteral("糖"), QStringLiteral("1.5"));
        TempStore::addMemberCategory(QStringLiteral("普通"), QStringLiteral("1"));
        for (const QString &card : kMembers)
            TempStore::addMember(card, QStringLiteral("会员"), QStringLiteral("1390000") + card, QStringLiteral("普通"),
                                 QStringLiteral("500"));
        lb::Clock::setFixed(kStart);
    }

    void cleanup()
    {
        store_.reset();
        // The clock is global, so the fixed time must not outlast the test.
        lb::Clock::useSystem();
    }

    // Sales (returns, members, card, stored value), top-ups, handovers and cleanups of
    // three operators through the real postings: after every step the record agrees
    // with the sums of the detail rows.
    void recordAgreesWithTheDetailRows_data()
    {
        QTest::addColumn<quint32>("seed");
        for (quint32 seed : {1u, 2u, 3u, 4u, 5u, 6u})
            QTest::addRow("seed %u", seed) << seed;
    }
    void recordAgreesWithTheDetailRows()
    {
        QFETCH(quint32, seed);
        Shop shop(seed);
        for (int step = 0; step < 150; ++step) {
            lb::session().currentOperator = kOperators.at(shop.pick(kOperators.size()));
            const int kind = shop.pick(20);
            QString what;
            if (kind < 11) {
                what = QStringLiteral("sale");
                shop.sell();
            } else if (kind < 14) {
                what = QStringLiteral("top-up");
                shop.topUp();
            } else if (kind < 19) {
                what = QStringLiteral("handover");
                Shop::handOver();
            } else {
                what = QStringLiteral("cleanup");
                shop.cleanUp();
            }
            const QString wrong = disagreement();
            QVERIFY2(wrong.isEmpty(),
                     qPrintable(QStringLiteral("step %1 (%2 by %3 at %4): %5")
                                    .arg(step)
                                    .arg(what, lb::session().currentOperator, lb::timeText(lb::Clock::now()), wrong)));
            QVERIFY(dialogs_.shown.isEmpty());
            shop.moveClock();
        }
    }

    // Lines already in the store under the number and second of the sale being posted
    // (left behind by an older program, say) count with it, as its own lines do.
    void earlierLinesOfTheSaleCountWithIt()
    {
        Shop shop(9);
        lb::session().currentOperator = kOperators.at(0);
        shop.sell();
        lb::Clock::advance(60);
        parkLine(QStringLiteral("2"), 1.5, 2, 3);
        lb::Sale sale;
        sale.reload(true);
        sale.renumber();
        TempStore::exec(QStringLiteral("INSERT INTO lsxssp (xsid, spid, spmc, lbid, dj, dzl, zje, sl, zhje, czy, cbj, xsrq)"
                                       " VALUES (?, '1', '糖', 1, 0.5, 1, 0.5, 4, 2, ?, 0, ?)"),
                        {sale.number(), kOperators.at(0), lb::timeText(lb::Clock::now())});
        const qint64 soldBefore =
            TempStore::scalar(QStringLiteral("SELECT sold_lines FROM shift_record WHERE czy = ?"), {kOperators.at(0)})
                .toLongLong();
        lb::postSale(sale, {QStringLiteral("3"), QStringLiteral("3"), QStringLiteral("0"), QStringLiteral("0"),
                            QStringLiteral("0"), QStringLiteral("0")});

        QCOMPARE(TempStore::scalar(QStringLiteral("SELECT sold_lines FROM shift_record WHERE czy = ?"), {kOperators.at(0)})
                     .toLongLong(),
                 soldBefore + 2);
        QCOMPARE(disagreement(), QString());
    }

    // Deleting the days of an open shift, the handovers and the top-ups leaves the
    // shift's figures as the operator took them in.
    void cleanupKeepsTheOpenShift()
    {
        Shop shop(7);
        lb::session().currentOperator = kOperators.at(0);
        shop.sell();
        lb::Clock::advance(60);
        Shop::handOver();
        lb::Clock::advance(3600);
        for (int i = 0; i < 5; ++i) {
            shop.sell();
            shop.topUp();
            lb::Clock::advance(86400);
        }
        const QString before = figures(lb::totalShift(kOperators.at(0), QStringLiteral("2014-07-09 08:00:00")));
        QVERIFY(before.contains(QLatin1String("|5|")));

        lb::CleanupChoice choice{kStart.date(), lb::Clock::now().date(), false, true, true, false};
        lb::cleanUpStore(choice);

        QCOMPARE(figures(lb::totalShift(kOperators.at(0), QStringLiteral("2014-07-09 08:00:00"))), before);
        QCOMPARE(figures(lb::shiftTotalsFromDetailRows(lb::Store::database(), kOperators.at(0))),
                 QStringLiteral("no shift"));
    }

    // A store from before the record (or restored from such a backup) gets it built at
    // opening from the detail rows: the first handover is right.
    void storeWithoutTheRecordGetsItBuilt()
    {
        Shop shop(8);
        shop.trade(40);
        QStringList expected;
        for (const QString &who : kOperators)
            expected << figures(lb::shiftTotalsFromDetailRows(lb::Store::database(), who));
        QVERIFY(expected.count(QStringLiteral("no shift")) < 3);
        TempStore::exec(QStringLiteral("DROP TABLE shift_record"));
        lb::Store::close();

        QCOMPARE(lb::Store::open(store_->storePath()), QString());

        QVERIFY(TempStore::scalar(QStringLiteral("SELECT count(*) FROM shift_record")).toInt() > 0);
        QStringList recorded;
        for (const QString &who : kOperators)
            recorded << figures(lb::recordedShift(who));
        QCOMPARE(recorded, expected);
    }

    // The upgrade at the program's start builds, on a connection of its own, the rows
    // that the opening would build on the store's: an older store, a store without the
    // record alone, a row holding a sum beyond range. The opening after it has none left.
    void theUpgradeBuildsTheRecordsTheOpeningWould_data()
    {
        QTest::addColumn<QStringList>("aging");
        QStringList beforeSummaries{QStringLiteral("DROP TABLE shift_record"),
                                    QStringLiteral("DROP TABLE %1").arg(lb::summariesMarkerTable())};
        for (const lb::Summary &summary : lb::summaries())
            beforeSummaries << QStringLiteral("DROP TABLE %1").arg(summary.table);
        QTest::newRow("from before the record and the summaries") << beforeSummaries;
        QTest::newRow("without the record alone") << QStringList{QStringLiteral("DROP TABLE shift_record")};
        QTest::newRow("a sum beyond range")
            << QStringList{QStringLiteral("UPDATE shift_record SET received = 1e30 WHERE czy = '%1'").arg(kOperators.at(1))};
    }
    void theUpgradeBuildsTheRecordsTheOpeningWould()
    {
        QFETCH(QStringList, aging);
        Shop shop(9);
        shop.trade(40);
        for (const QString &sql : aging)
            TempStore::exec(sql);
        lb::Store::close();
        const QString opened = store_->storePath();
        const QString upgraded = opened + QStringLiteral(".upgraded");
        QVERIFY(QFile::copy(opened, upgraded));

        QVERIFY(lb::storeNeedsUpgrade(upgraded));
        QCOMPARE(lb::upgradeStore(upgraded, {}), QString());
        QVERIFY(!lb::storeNeedsUpgrade(upgraded));

        const QString records = QStringLiteral("SELECT * FROM shift_record ORDER BY czy");
        QCOMPARE(lb::Store::open(opened), QString());
        const QStringList built = TempStore::rows(records);
        QVERIFY(built.size() > 1);
        QCOMPARE(recordsIn(upgraded), built.size());
        QCOMPARE(lb::Store::open(upgraded), QString());
        QCOMPARE(TempStore::rows(records), built);
    }

private:
    lbtest::ScriptedDialogs dialogs_;
    std::unique_ptr<TempStore> store_;
};

QTEST_MAIN(ShiftRecordTest)
#include "tst_shift_record.moc"
