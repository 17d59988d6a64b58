#include "store/store.h"
#include "support/open_statements.h"
#include "support/sorted_blocks.h"
#include "support/temp_store.h"
#include "ui/query_model.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

using lb::GridColumn;
using lb::QueryModel;

namespace {

constexpr int Products = 1234; // more than two blocks

QList<GridColumn> columns()
{
    return {{QStringLiteral("id"), QStringLiteral("商品编号")}, {QStringLiteral("sj"), QStringLiteral("单价")}};
}

// Another writer of the store file, as the uploader, a pull or an outside program is.
class OtherWriter {
public:
    explicit OtherWriter(const QString &path)
    {
        db_ = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other-writer"));
        db_.setDatabaseName(path);
        db_.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        QVERIFY(db_.open());
    }
    ~OtherWriter()
    {
        db_.close();
        db_ = {};
        QSqlDatabase::removeDatabase(QStringLiteral("other-writer"));
    }
    void commitOne(int n)
    {
        QSqlQuery query(db_);
        QVERIFY2(query.exec(QStringLiteral("INSERT INTO ghsxx (ghsmc) VALUES ('other%1')").arg(n)),
                 qPrintable(query.lastError().text()));
    }

private:
    QSqlDatabase db_;
};

// A write on the store's own connection, as a scan or a posting makes; its failure text.
QString storeWrite(const QString &sql, std::initializer_list<QVariant> values)
{
    try {
        lb::Transaction transaction;
        lb::Store::run(sql, values);
        transaction.commit();
        return {};
    } catch (const lb::ActionError &e) {
        return e.text();
    }
}

} // namespace

class TestListsBesideWriters : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        lb::Transaction transaction;
        for (int i = 1; i <= Products; ++i)
            lbtest::TempStore::exec(QStringLiteral("INSERT INTO spxx (id, spmc, sj) VALUES (?, 'x', ?)"),
                                    {QStringLiteral("P%1").arg(i, 5, 10, QLatin1Char('0')), i});
        transaction.commit();
    }

    // Every way a list stands open, partly read: the store's connection keeps no statement
    // open, so that it writes on after another connection commits.
    void storeWritesOnWhileAListIsOpen_data()
    {
        QTest::addColumn<int>("blocks"); // further blocks read as the grid scrolls
        QTest::addColumn<bool>("sorted");
        QTest::newRow("first block") << 0 << false;
        QTest::newRow("scrolled") << 1 << false;
        QTest::newRow("sorted by a title click") << 0 << true;
        QTest::newRow("sorted, scrolled") << 1 << true;
    }
    void storeWritesOnWhileAListIsOpen()
    {
        QFETCH(int, blocks);
        QFETCH(bool, sorted);
        QueryModel model(columns());
        model.load(QStringLiteral("SELECT id, sj FROM spxx"));
        if (sorted)
            QVERIFY(lbtest::clickTitle(model, 2));
        for (int i = 0; i < blocks; ++i)
            QVERIFY(lbtest::fetchNextBlock(model));
        QVERIFY(!model.isComplete());
        QTRY_VERIFY(model.footersReady());
        QCOMPARE(lbtest::openStatementCount(lb::Store::database()), 0);
        OtherWriter other(store_.storePath());
        for (int n = 0; n < 3; ++n) {
            other.commitOne(n);
            QCOMPARE(storeWrite(QStringLiteral("INSERT INTO ghsxx (ghsmc) VALUES (?)"), {QStringLiteral("store%1").arg(n)}),
                     QString());
        }
    }

    // Nothing pins a snapshot: the WAL is checkpointed and reused while lists stay open.
    void walStaysBoundedWhileListsStayOpen()
    {
        QueryModel products(columns());
        products.load(QStringLiteral("SELECT id, sj FROM spxx"));
        QueryModel sorted(columns());
        sorted.load(QStringLiteral("SELECT id, sj FROM spxx"));
        QVERIFY(lbtest::clickTitle(sorted, 2));
        OtherWriter other(store_.storePath());
        const QString padding(2000, QLatin1Char('x'));
        for (int n = 0; n < 2000; ++n) {
            QCOMPARE(storeWrite(QStringLiteral("INSERT INTO hyxx (id, mc, jb) VALUES (?, ?, 'VIP')"),
                                {QStringLiteral("W%1").arg(n), padding}),
                     QString());
            if (n % 100 == 0)
                other.commitOne(1000 + n);
        }
        const qint64 wal = QFileInfo(store_.storePath() + QStringLiteral("-wal")).size();
        QVERIFY2(wal < 8 * 1024 * 1024, qPrintable(QString::number(wal)));
        QVERIFY(!products.isComplete());
    }

private:
    lbtest::TempStore store_;
};

QTEST_MAIN(TestListsBesideWriters)
#include "tst_lists_beside_writers.moc"
