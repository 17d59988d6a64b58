/*
 * Runs prepared statements that the store keeps for reuse, against a fresh three-product store for
 * each test. A query runs as soon as it is made, with its values bound in order, and its rows are
 * then read one by one; the object's lifetime decides how long the statement is held. The tests
 * therefore put queries in inner scopes and check what nested runs, unfinished reads, failures,
 * many other statements and a change of store do to one.
 */
#include "core/action_error.h"
#include "store/prepared_query.h"
#include "store/store.h"
#include "support/temp_store.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

using lb::PreparedQuery;
using lbtest::TempStore;

namespace {

// Init gives product i the price i, so binding 2 yields ids 2 and 3, and binding 4 yields none.
const QString kByPrice = QStringLiteral("SELECT id FROM spxx WHERE sj >= ? ORDER BY id");

// Reads to the end, so the query passed in has no rows left afterwards.
QStringList ids(PreparedQuery &query)
{
    QStringList result;
    while (query.next())
        result << query.value(0).toString();
    return result;
}

// What another program on the same file sees: only committed rows.
qint64 countSeenFromOutside(const QString &path, const QString &sql)
{
    // Stays -1 when the file cannot be opened or the query fails, so a failure is not taken for a
    // count of 0.
    qint64 count = -1;
    {
        // A connection name of its own leaves any default connection alone. Handle and query live
        // in an inner block because Qt wants them gone before removeDatabase.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("outside"));
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(sql) && q.next())
                count = q.value(0).toLongLong();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("outside"));
    return count;
}

} // namespace

class PreparedQueryTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        store_ = std::make_unique<TempStore>();
        for (int i = 1; i <= 3; ++i)
            TempStore::addProduct(QString::number(i), QStringLiteral("商品%1").arg(i), QString::number(i));
    }
    void cleanup() { store_.reset(); }

    void keptStatementTakesNewValuesEachRun()
    {
        // The values go up and down between runs, so one left bound from the run before would give
        // a wrong list.
        for (const auto &[from, expected] : {std::pair{1, QStringList{"1", "2", "3"}}, std::pair{3, QStringList{"3"}},
                                             std::pair{2, QStringList{"2", "3"}}, std::pair{4, QStringList{}}}) {
            PreparedQuery query = PreparedQuery::run(kByPrice, {from});
            QCOMPARE(ids(query), expected);
        }
    }

    // A loop over one result that runs the same statement inside it gets two
    // independent results.
    void sameTextWhileHeldRunsOnItsOwn()
    {
        // If both shared one statement, the inner run would rewind the outer result, whose next
        // row would then not be 3.
        PreparedQuery outer = PreparedQuery::run(kByPrice, {2});
        QVERIFY(outer.next());
        QCOMPARE(outer.value(0).toString(), QStringLiteral("2"));
        {
            PreparedQuery inner = PreparedQuery::run(kByPrice, {1});
            QCOMPARE(ids(inner), (QStringList{"1", "2", "3"}));
        }
        QVERIFY(outer.next());
        QCOMPARE(outer.value(0).toString(), QStringLiteral("3"));
        QVERIFY(!outer.next());
    }

    // A read left unfinished would hold the store's transaction open: the write after
    // it would reach no one else and be lost with the program.
    void aReadLeftUnfinishedDoesNotHoldBackWrites()
    {
        {
            PreparedQuery query = PreparedQuery::run(kByPrice, {1});
            QVERIFY(query.next()); // two rows never read
        }
        // The inner block has ended the read by now; the count from outside shows whether this row
        // was committed.
        PreparedQuery::run(QStringLiteral("INSERT INTO spxx (id, spmc, sj) VALUES ('4', '商品4', 4)"));
        QCOMPARE(countSeenFromOutside(store_->storePath(), QStringLiteral("SELECT count(*) FROM spxx")), 4);
        QCOMPARE(lb::Store::scalar(QStringLiteral("SELECT count(*) FROM spxx")).toInt(), 4);
    }

    // Statements made at run time are dropped past a bound, never one still being read.
    void aHeldStatementSurvivesManyOthers()
    {
        PreparedQuery held = PreparedQuery::run(kByPrice, {1});
        QVERIFY(held.next());
        // Every number makes a different text, so 600 separate statements pass through while one
        // is half read.
        for (int i = 0; i < 600; ++i)
            QCOMPARE(lb::Store::scalar(QStringLiteral("SELECT %1").arg(i)).toInt(), i);
        QVERIFY(held.next());
        QCOMPARE(held.value(0).toString(), QStringLiteral("2"));
    }

    void valuesComeBackAsTheDriverGivesThem()
    {
        PreparedQuery query = PreparedQuery::run(QStringLiteral("SELECT 12, 3.5, '糖', NULL"));
        QVERIFY(query.next());
        QCOMPARE(query.value(0).typeId(), QMetaType::LongLong);
        QCOMPARE(query.value(0).toLongLong(), 12);
        QCOMPARE(query.value(1).typeId(), QMetaType::Double);
        QCOMPARE(query.value(1).toDouble(), 3.5);
        QCOMPARE(query.value(2).toString(), QStringLiteral("糖"));
        QVERIFY(query.value(3).isNull());
    }

    void valuesAreBoundByKind()
    {
        // SQLite itself answers typeof, so this shows the type that was bound, before any
        // conversion on the way back.
        PreparedQuery query = PreparedQuery::run(QStringLiteral("SELECT typeof(?), typeof(?), typeof(?), typeof(?), ?"),
                                                 {qlonglong(1), 2.5, QStringLiteral("x"), QVariant(), QStringLiteral("糖")});
        QVERIFY(query.next());
        QCOMPARE((QStringList{query.value(0).toString(), query.value(1).toString(), query.value(2).toString(),
                              query.value(3).toString(), query.value(4).toString()}),
                 (QStringList{"integer", "real", "text", "null", "糖"}));
    }

    void failureCarriesTheDatabaseTextAndTheStatementStaysUsable()
    {
        const QString insert = QStringLiteral("INSERT INTO spxx (id, spmc) VALUES (?, ?)");
        try {
            PreparedQuery::run(insert, {QStringLiteral("1"), QStringLiteral("重复")});
            QFAIL("a second product 1 was stored");
        } catch (const lb::ActionError &e) {
            QVERIFY2(e.text().contains(QStringLiteral("UNIQUE")), qPrintable(e.text()));
        }
        // Same text as the refused insert: it succeeds only if the failure left the statement
        // ready to run again.
        PreparedQuery::run(insert, {QStringLiteral("5"), QStringLiteral("商品5")});
        QCOMPARE(lb::Store::scalar(QStringLiteral("SELECT spmc FROM spxx WHERE id = '5'")).toString(),
                 QStringLiteral("商品5"));
    }

    void aStatementThatCannotBePreparedThrows()
    {
        QVERIFY_THROWS_EXCEPTION(lb::ActionError, PreparedQuery::run(QStringLiteral("SELECT nothing FROM nowhere")));
    }

    // Statements kept for one store file are not run on the next one.
    void anotherStoreGetsStatementsOfItsOwn()
    {
        // Run once first so that this text already has a statement when the store changes; on the
        // old file it finds 1, 2 and 3.
        PreparedQuery::run(kByPrice, {1});
        store_.reset();
        TempStore other;
        TempStore::addProduct(QStringLiteral("9"), QStringLiteral("商品9"), QStringLiteral("9"));
        PreparedQuery query = PreparedQuery::run(kByPrice, {1});
        QCOMPARE(ids(query), QStringList{"9"});
    }

    void closedStoreThrowsItsReason()
    {
        store_.reset();
        QVERIFY_THROWS_EXCEPTION(lb::ActionError, PreparedQuery::run(kByPrice, {1}));
    }

private:
    std::unique_ptr<TempStore> store_;
};

QTEST_GUILESS_MAIN(PreparedQueryTest)
#include "tst_prepared_query.moc"
