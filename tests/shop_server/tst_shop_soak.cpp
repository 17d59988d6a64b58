// The whole shop through faults: three tills joined to a server holding the shop's master
// data sell, pay with members' stored value and top cards up, pulling the master data the
// test changes meanwhile (prices, a name, a product removed and added again), while the
// server is stopped, hung and restarted and tills are killed, at seeded random moments.
// Then every till drains and pulls, and the shop must add up: each till's master tables
// are the server's, the stock is the start less every sale, each card's balance is its
// start plus its top-ups less its spends, every stored-value move linked or returned.
//   LBPOS_SOAK_SECONDS (default 20): how long the faults go on; LBPOS_SOAK_SEED: replay a run.
#include "soak_run.h"

#include "store/master_tables.h"

#include <QSet>

#include <algorithm>
#include <map>

using namespace lbtest;

namespace {

constexpr int kTills = 3;
constexpr int kProducts = 20;
constexpr int kMembers = 4;
const lb::Decimal kStartingStock = 1000;
const lb::Decimal kStartingBalance = 50;
// The product the test removes from the shop and adds again, with its starting stock.
const QString kComing = QStringLiteral("P19");

lb::Decimal number(const QString &text)
{
    return lb::Decimal::parseOrZero(text);
}

QString entryKey(const QStringList &row)
{
    return row.mid(0, 3).join(u'|'); // till, origin, entry
}

// A master table's rows in one order, its numbers as exact decimals' text.
QList<QStringList> comparable(QList<QStringList> rows, const lb::MasterTable &table)
{
    for (QStringList &row : rows)
        for (int i = 0; i < row.size(); ++i)
            if (table.numberColumns.contains(table.columns.at(i)) && !row.at(i).isEmpty())
                row[i] = number(row.at(i)).toPlainText();
    std::sort(rows.begin(), rows.end());
    return rows;
}

} // namespace

class ShopSoakTest : public QObject {
    Q_OBJECT

private:
    PgServer server_;
    lb::ServerSettings settings_;
    bool comingRemoved_ = false;
    // The entries the server had applied when kComing was last added again: their sales
    // of it met no row.
    QSet<QString> appliedBeforeComing_;
    int masterChanges_ = 0;

    void changeMasterData(SoakRun &run)
    {
        const QString product = QStringLiteral("P%1").arg(run.between(0, kProducts - 2));
        // In turn, so that a short run removes the product and adds it again too.
        switch (masterChanges_++ % 3) {
        case 0:
            qInfo("price of %s changed %s", qPrintable(product), soakClock().constData());
            changeOnServer(QStringLiteral("UPDATE spxx SET sj = ? WHERE id = ?"),
                           {QStringLiteral("%1.%2").arg(run.between(1, 30)).arg(run.between(0, 99)), product});
            break;
        case 1:
            qInfo("%s renamed %s", qPrintable(product), soakClock().constData());
            changeOnServer(QStringLiteral("UPDATE spxx SET spmc = ? WHERE id = ?"),
                           {QStringLiteral("商品%1").arg(run.between(100, 999)), product});
            break;
        default:
            removeOrAddComing();
        }
    }

    void removeOrAddComing()
    {
        qInfo("%s %s %s", qPrintable(kComing), comingRemoved_ ? "added again" : "removed", soakClock().constData());
        if (comingRemoved_)
            addComingAgain();
        else
            changeOnServer(QStringLiteral("DELETE FROM spxx WHERE id = ?"), {kComing});
        comingRemoved_ = !comingRemoved_;
    }

    // As the shop's writers do: the change lock before any row, or an upload holding it
    // and waiting for the row would wait in a circle with this.
    void changeOnServer(const QString &sql, std::initializer_list<QVariant> values,
                        const std::function<void()> &alsoInTransaction = {})
    {
        server_.shopExec(QStringLiteral("BEGIN"));
        server_.shopExec(QStringLiteral("SELECT lb_take_change()"));
        server_.shopExec(sql, values);
        if (alsoInTransaction)
            alsoInTransaction();
        server_.shopExec(QStringLiteral("COMMIT"));
    }

    // The entries applied so far are read under the shop's change lock, in the transaction
    // that adds the product: an entry applied later finds the row.
    void addComingAgain()
    {
        changeOnServer(QStringLiteral(
                           "INSERT INTO spxx (id, spmc, lbid, dw, sj, cbj, kc) VALUES (?, '商品19', 1, '个', 20.9, 0, ?)"),
                       {kComing, kStartingStock.toVariant()}, [&] {
                           appliedBeforeComing_.clear();
                           for (const QStringList &row :
                                server_.shopRows(QStringLiteral("SELECT till::text, origin, entry::text FROM lb_applied")))
                               appliedBeforeComing_.insert(entryKey(row));
                       });
    }

    QString highestChange()
    {
        QStringList highest{QStringLiteral("(SELECT max(lb_change) FROM lb_removed)")};
        for (const lb::MasterTable &table : lb::masterTables())
            highest << QStringLiteral("(SELECT max(lb_change) FROM %1)").arg(table.name);
        return server_.shopRows(QStringLiteral("SELECT COALESCE(GREATEST(%1), 0)::text").arg(highest.join(u',')))
            .value(0)
            .value(0);
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(server_.start(), qPrintable(server_.error()));
        settings_ = server_.createShopDatabase(QStringLiteral("shop_soak"));
        server_.shopExec(
            QStringLiteral("INSERT INTO spxx (id, spmc, lbid, dw, sj, cbj, kc) SELECT 'P' || i, '商品' || i, 1, "
                           "'个', 1 + i + (i % 10) / 10.0, 0, %1 FROM generate_series(0, %2) i")
                .arg(kStartingStock.toPlainText())
                .arg(kProducts - 1));
        server_.shopExec(
            QStringLiteral("INSERT INTO hyxx (id, mc, dh, zhje) SELECT (8000 + i)::text, '会员' || i, '139', %1 "
                           "FROM generate_series(1, %2) i")
                .arg(kStartingBalance.toPlainText())
                .arg(kMembers));
        server_.shopExec(QStringLiteral("INSERT INTO prt (bt1, zk, jf) VALUES ('本店', 1, 1)"));
        server_.shopExec(QStringLiteral("INSERT INTO lb_shop (seeded_by) VALUES (0)"));
    }

    void theShopAddsUpThroughFaults()
    {
        SoakRun run(server_, settings_, kTills, {QStringLiteral("shop")});
        run.sellThroughFaults([&] { changeMasterData(run); });
        if (QTest::currentTestFailed())
            return;
        if (comingRemoved_)
            removeOrAddComing();
        run.drain();
        if (QTest::currentTestFailed())
            return;

        // Every till has its sales on the server once, and pulls what the others' brought.
        std::map<QString, lb::Decimal> sold;
        qint64 sales = 0;
        for (int till = 1; till <= kTills; ++till) {
            sales += run.checkSalesOnce(till, sold);
            if (QTest::currentTestFailed())
                return;
            pullOnce(settings_, run.storePath(till));
        }
        const QString highest = highestChange();
        for (int till = 1; till <= kTills; ++till) {
            QCOMPARE(tillRows(run.storePath(till), QStringLiteral("SELECT last_change FROM shop_join")),
                     (QList<QStringList>{{highest}}));
            // Nothing is waiting to be sent: the counted columns are the server's too.
            for (const lb::MasterTable &table : lb::masterTables()) {
                QStringList serverColumns;
                for (const QString &column : table.columns)
                    serverColumns << column + QStringLiteral("::text");
                QCOMPARE(comparable(tillRows(run.storePath(till),
                                             QStringLiteral("SELECT %1 FROM %2").arg(table.columns.join(u','), table.name)),
                                    table),
                         comparable(server_.shopRows(
                                        QStringLiteral("SELECT %1 FROM %2").arg(serverColumns.join(u','), table.name)),
                                    table));
            }
        }

        // The stock: the start less every sale (of the product added again, the sales the
        // server applied after it came back).
        for (const QStringList &row : server_.shopRows(QStringLiteral("SELECT till::text, origin, entry::text, sl::text "
                                                                      "FROM lsxssp WHERE spid = ?"),
                                                       {kComing}))
            if (appliedBeforeComing_.contains(entryKey(row)))
                sold[kComing] -= number(row.at(3));
        const QList<QStringList> stock = server_.shopRows(QStringLiteral("SELECT id, kc::text FROM spxx ORDER BY id"));
        QCOMPARE(int(stock.size()), kProducts);
        for (const QStringList &row : stock)
            QCOMPARE(number(row.at(1)), kStartingStock - sold[row.at(0)]);

        // Each card: its start, plus its top-ups, less what sales took from it; every move
        // on the server linked to the posting that recorded it, or returned and not counted.
        std::map<QString, lb::Decimal> moved;
        qint64 topUps = 0, spends = 0;
        for (int till = 1; till <= kTills; ++till) {
            for (const QStringList &row : tillRows(run.storePath(till), QStringLiteral("SELECT hy, je FROM czxf"))) {
                moved[row.at(0)] += number(row.at(1));
                ++topUps;
            }
            for (const QStringList &row :
                 tillRows(run.storePath(till), QStringLiteral("SELECT hy, czk FROM posxsd WHERE czk > 0"))) {
                moved[row.at(0)] -= number(row.at(1));
                ++spends;
            }
        }
        const QList<QStringList> members = server_.shopRows(QStringLiteral("SELECT id, zhje::text FROM hyxx ORDER BY id"));
        QCOMPARE(int(members.size()), kMembers);
        for (const QStringList &row : members) {
            QCOMPARE(number(row.at(1)), kStartingBalance + moved[row.at(0)]);
            QVERIFY(number(row.at(1)).sign() >= 0);
            QCOMPARE(number(server_
                                .shopRows(QStringLiteral("SELECT COALESCE(sum(amount), 0)::text FROM lb_stored_value "
                                                         "WHERE hy = ? AND state = 'linked'"),
                                          {row.at(0)})
                                .value(0)
                                .value(0)),
                     moved[row.at(0)]);
        }
        QCOMPARE(server_.shopRows(
                     QStringLiteral("SELECT count(*) FROM lb_stored_value WHERE state = 'linked' AND entry IS NOT NULL")),
                 (QList<QStringList>{{QString::number(topUps + spends)}}));
        QCOMPARE(server_.shopRows(
                     QStringLiteral("SELECT count(*) FROM lb_stored_value WHERE NOT (state = 'linked' AND entry IS NOT NULL "
                                    "OR state = 'returned' AND entry IS NULL)")),
                 (QList<QStringList>{{"0"}}));
        const QString returned =
            server_.shopRows(QStringLiteral("SELECT count(*) FROM lb_stored_value WHERE state = 'returned'"))
                .value(0)
                .value(0);
        qInfo("%lld sales posted by %d tills, %lld paid with stored value, %lld top-ups, %s moves returned, "
              "%d master-data changes",
              static_cast<long long>(sales), kTills, static_cast<long long>(spends), static_cast<long long>(topUps),
              qPrintable(returned), masterChanges_);
        QVERIFY(sales > 0);
        QVERIFY(spends > 0);
    }
};

int main(int argc, char *argv[])
{
    setSoakFunctionTimeout();
    QCoreApplication app(argc, argv);
    ShopSoakTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_shop_soak.moc"
