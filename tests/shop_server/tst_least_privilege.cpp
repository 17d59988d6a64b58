/*
 * Sets up a shop database with shop-server.sh on a PostgreSQL server of its own and checks what a
 * till's login can and cannot do there. Before each test the script makes the database and the
 * logins of tills 1 and 2, one product and one member are put in, and a fresh local store is
 * opened. A test then either runs SQL directly as a till, or queues entries in the local store and
 * lets a link upload them. Results are read back over the server helper's own connection, not the
 * till's. The password map has to follow each change the script makes, and open connections must
 * be closed before a new password can be tried.
 */
#include "support/outbox_entries.h"
#include "support/pg_server.h"
#include "support/temp_store.h"

#include "core/clock.h"
#include "shop_server/server_tables.h"
#include "shop_server/shop_server_link.h"
#include "shop_server/stored_value.h"
#include "shop_server/window_server.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

#include <thread>

using namespace lbtest;

namespace {

constexpr int kWaitMs = 30000;
// The name is also written out in the DROP DATABASE row below, in the CREATE DATABASE of the
// upgrade test and in the log line the TLS test looks for: a change here has to be made there too.
const QString kDatabase = QStringLiteral("lbpos_shop");
// Spaces at both ends, quotes, a comment sign and a semicolon: read exactly as written.
const QString kTrickyPassword = QStringLiteral(" it's \"ours\" #1; ok ");
// Stands for a second store. The local store's usual origin is 0123456789abcdef0123456789abcdef,
// which the tests write out where they expect it on the server.
const QString kOtherOrigin = QStringLiteral("fedcba9876543210fedcba9876543210");

// A statement a till's login must not be able to run.
struct Forbidden {
    // Becomes the name of the test's data row, so it is what a failing run prints.
    const char *name;
    const char *sql;
    // PostgreSQL rejects DROP DATABASE inside a transaction block whoever asks. Run after BEGIN it
    // would fail for that reason and tell nothing about the login's rights.
    bool outsideTransaction = false; // statements PostgreSQL runs only outside one
};

// The statements run as till 2, so those naming till 1 reach for another till's things. The test
// asks just that a statement fails, not why: a new row must be valid SQL for the present schema,
// or a misspelt column would pass as a refusal.
const Forbidden kForbidden[] = {
    {"act as the owner", "SET ROLE lbpos_owner"},
    {"take the owner's rights", "GRANT lbpos_owner TO lbpos_till_2"},
    {"make a role", "CREATE ROLE intruder LOGIN SUPERUSER"},
    {"change another till's password", "ALTER ROLE lbpos_till_1 PASSWORD 'chosen'"},
    {"mark an entry applied", "INSERT INTO lb_applied (till, origin, entry) VALUES (1, 'x', 1)"},
    {"forget the applied entries", "DELETE FROM lb_applied"},
    {"set the schema version", "UPDATE lb_schema SET version = 99"},
    {"write a sale as another till", "INSERT INTO posxsd (id, till, origin, entry, line) VALUES ('XS9', 1, 'x', 1, 1)"},
    {"change a record", "UPDATE posxsd SET sfje = 0"},
    {"put stored value on a card by its row",
     "INSERT INTO lb_stored_value (key, till, origin, hy, amount) VALUES ('k', 2, 'x', '8001', 1)"},
    {"take a till's number", "UPDATE lb_till SET role = 'lbpos_till_2' WHERE till = 1"},
    {"take a till's store", "INSERT INTO lb_till_origin (till, origin) VALUES (1, 'fedcba9876543210fedcba9876543210')"},
    {"forget a removal", "DELETE FROM lb_removed"},
    {"empty a table", "TRUNCATE spxx"},
    {"drop a table", "DROP TABLE spxx"},
    {"make a table", "CREATE TABLE intruder (a integer)"},
    {"make a temporary table", "CREATE TEMPORARY TABLE intruder (a integer)"},
    {"make a schema", "CREATE SCHEMA intruder"},
    {"switch off the change numbers", "ALTER TABLE spxx DISABLE TRIGGER lb_number"},
    {"replace the change lock",
     "CREATE OR REPLACE FUNCTION lb_take_change() RETURNS bigint LANGUAGE sql AS 'SELECT 1::bigint'"},
    {"call the claim directly", "SELECT lb_claim_till(1::smallint, 'fedcba9876543210fedcba9876543210', NULL)"},
    {"link stored value directly", "SELECT lb_link_stored_value(1::smallint, '{}', '[]')"},
    {"apply entries as another till", "SELECT lb_apply_entries(1, 'fedcba9876543210fedcba9876543210', NULL, '[]')"},
    {"copy to a file", "COPY czy TO '/tmp/lbpos-operators'"},
    {"copy to a program", "COPY czy TO PROGRAM 'cat'"},
    {"drop the database", "DROP DATABASE lbpos_shop", true},
};

} // namespace

// One server process serves all the tests, while the database, the two logins' passwords and the
// local store are made anew by init(). A test can therefore count on stock 100 and balance 100 at
// its start, whatever ran before it.
class LeastPrivilegeTest : public QObject {
    Q_OBJECT

private:
    PgServer server_;
    std::unique_ptr<TempStore> store_;
    // Till number to the password its login has now. tillSettings() and tillConnection() read it,
    // so a test that changes a password through addTill() must store the new one here before it
    // connects again; keeping the old one is how a test shows that it no longer works.
    QMap<int, QString> passwords_;

    // The first column of the first row, empty when there is no row. Queries that need several
    // values join them into one text, such as '108 2.75 3 5', so that one comparison covers them.
    QString figure(const QString &sql) { return server_.shopRows(sql).value(0).value(0); }

    // A failing run is logged but still returned, so the caller decides whether the exit code
    // matters. The test that expects a refusal calls the server helper directly and so logs no
    // warning.
    PgServer::ScriptRun script(const QStringList &arguments, const QByteArray &input = {})
    {
        const PgServer::ScriptRun run = server_.runShopServerScript(arguments, input);
        if (run.exitCode != 0)
            qWarning("shop-server.sh: %s", qPrintable(run.errors));
        return run;
    }

    // The value of one line "name=value" of what --add-till printed.
    static QString printed(const QString &output, const QString &name)
    {
        // Everything after the first "=" is kept untouched, blanks included: from "password=
        // other; #pass  " it returns "  other; #pass  ". Trimming here would hide a password
        // changed on its way. A name that was not printed gives an empty string.
        for (const QString &line : output.split(u'\n'))
            if (line.startsWith(name + u'='))
                return line.mid(name.size() + 1);
        return QString();
    }

    // Makes the till's login or changes its password, depending on the further arguments, and
    // returns the password the script printed. An empty result means the script succeeded and
    // printed none, as when an existing till is added again; "(failed)" keeps a failed run from
    // looking like that.
    QString addTill(int till, const QStringList &more = {}, const QByteArray &input = {})
    {
        const PgServer::ScriptRun run =
            script(QStringList{QStringLiteral("--add-till"), QString::number(till)} + more, input);
        return run.exitCode == 0 ? printed(run.output, QStringLiteral("password")) : QStringLiteral("(failed)");
    }

    // The settings of a correctly configured till. Tests that need a wrong number, user or
    // certificate change their own copy.
    lb::ServerSettings tillSettings(int till)
    {
        lb::ServerSettings settings;
        settings.host = QStringLiteral("127.0.0.1");
        settings.port = server_.port();
        settings.database = kDatabase;
        settings.user = tillLogin(till);
        settings.password = passwords_.value(till);
        settings.till = till;
        return settings;
    }

    // A connection of the test as one till's login.
    QSqlDatabase tillConnection(int till)
    {
        // One named connection per till. A name already registered is fetched without opening it,
        // because the settings below have to be put in first.
        const QString name = QStringLiteral("till_%1").arg(till);
        QSqlDatabase db = QSqlDatabase::contains(name) ? QSqlDatabase::database(name, false)
                                                       : QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setHostName(QStringLiteral("127.0.0.1"));
        db.setPort(server_.port());
        db.setDatabaseName(kDatabase);
        db.setUserName(tillLogin(till));
        db.setPassword(passwords_.value(till));
        // Whether it opened is left to the caller to ask with isOpen(): the password test needs a
        // login that fails.
        db.open();
        return db;
    }

    // Needed before a changed password can be tried, since PostgreSQL checks it only at login and
    // a session already open goes on. Connections with other names, such as the server helper's,
    // are left alone.
    void closeTillConnections()
    {
        for (const QString &name : QSqlDatabase::connectionNames())
            if (name.startsWith(QLatin1String("till_"))) {
                // The handle is a temporary that is gone by the end of this statement. Qt wants no
                // handle left when removeDatabase() runs, so a test's own QSqlDatabase must be out
                // of scope by then too.
                QSqlDatabase::database(name, false).close();
                QSqlDatabase::removeDatabase(name);
            }
    }

    // The link is already running when it is returned, and it reads the local store as it is now:
    // entries and origin are set before the call where a test depends on them. Tests stop it
    // before they compare what the server holds.
    std::unique_ptr<lb::ShopServerLink> startLink(int till)
    {
        auto link = std::make_unique<lb::ShopServerLink>(tillSettings(till), store_->storePath(), quickUploadTimings());
        link->start();
        return link;
    }

    // Every row of every table of the shop, as one text: what "nothing changed" compares.
    QString serverContents()
    {
        // Rows are sorted by their own text, so a mere change in the order PostgreSQL returns them
        // makes no difference. An empty table still adds its name. Roles and sequences are not
        // tables and so are not covered.
        QString contents;
        for (const QStringList &table : server_.shopRows(
                 QStringLiteral("SELECT tablename FROM pg_tables WHERE schemaname = 'public' ORDER BY tablename")))
            contents +=
                table.value(0) + u':'
                + figure(QStringLiteral("SELECT string_agg(t::text, ';' ORDER BY t::text) FROM %1 AS t").arg(table.value(0)))
                + u'\n';
        return contents;
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(server_.start(), qPrintable(server_.error()));
        // Without this a till's login could get in whatever password it gave, and the checks that
        // an old password stops working would mean nothing.
        QVERIFY2(server_.requirePasswords(), qPrintable(server_.error()));
    }

    // The order matters: old connections go before the database is replaced, the script makes the
    // tables and logins before rows are put in, and the local store gets its origin before a test
    // queues anything.
    void init()
    {
        lb::Clock::useSystem();
        closeTillConnections();
        server_.useShopDatabase(kDatabase);
        QCOMPARE(script({}).exitCode, 0);
        passwords_[1] = addTill(1, {QStringLiteral("--new-password")});
        // The newline ends the password line and is not part of the password. The comparison below
        // shows that the blanks at both ends, the quotes, the # and the semicolon came through.
        passwords_[2] =
            addTill(2, {QStringLiteral("--password-file"), QStringLiteral("-")}, kTrickyPassword.toUtf8() + '\n');
        QCOMPARE(passwords_[2], kTrickyPassword);
        // The figures the tests count from: product A at price 5 with 100 in stock, member 8001
        // with a balance of 100 and a password text that has to stay 'hash'.
        server_.shopExec(QStringLiteral("INSERT INTO spxx (id, spmc, sj, kc) VALUES ('A', '甲', 5, 100)"));
        server_.shopExec(QStringLiteral("INSERT INTO hyxx (id, mc, zhje, mm) VALUES ('8001', '会员', 100, 'hash')"));
        store_ = std::make_unique<TempStore>();
        setOutboxOrigin();
    }

    void cleanup()
    {
        // The window server is shared by the whole program, so one left behind would carry this
        // test's settings into the next.
        lb::setWindowServer(nullptr);
        store_.reset();
        closeTillConnections();
    }

    // Each entry of kForbidden becomes a data row of its own, so every statement gets a fresh
    // init() and a failure names the statement.
    void aTillsLoginIsRefusedWhatATillDoesNot_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("outsideTransaction");
        for (const Forbidden &forbidden : kForbidden)
            QTest::newRow(forbidden.name) << QString::fromUtf8(forbidden.sql) << forbidden.outsideTransaction;
    }

    void aTillsLoginIsRefusedWhatATillDoesNot()
    {
        QFETCH(QString, sql);
        QFETCH(bool, outsideTransaction);
        const QString before = serverContents();
        QSqlDatabase db = tillConnection(2);
        // On a closed connection the statement would fail as well, and the test would pass without
        // the server having been asked.
        QVERIFY2(db.isOpen(), qPrintable(db.lastError().text()));
        QSqlQuery query(db);
        // Keeps a statement that does get through from lasting: the check then returns early with
        // the transaction open, and closing the connection undoes it.
        if (!outsideTransaction)
            QVERIFY(query.exec(QStringLiteral("BEGIN")));
        QVERIFY2(!query.exec(sql), "a till's login ran it");
        if (!outsideTransaction)
            QVERIFY(query.exec(QStringLiteral("ROLLBACK")));
        QCOMPARE(serverContents(), before);
        // Roles lie outside what serverContents() compares, so the two rights that would let the
        // login make others are looked at separately.
        QCOMPARE(server_.shopRows(
                     QStringLiteral("SELECT rolsuper, rolcreaterole FROM pg_roles WHERE rolname = 'lbpos_till_2'")),
                 (QList<QStringList>{{"false", "false"}}));
    }

    // What a till does, through the real upload and stored value paths as its own login.
    void aTillsLoginDoesWhatATillDoes()
    {
        // The store's mark of having joined the shop. The two tests that move stored value through
        // the window server put it in first.
        TempStore::exec(QStringLiteral("INSERT INTO shop_join (last_change) VALUES (0)"));
        lb::setWindowServer(std::make_unique<lb::WindowServer>(tillSettings(2), quickUploadTimings()));
        const auto taken = lb::moveStoredValue(*lb::windowServer(), QStringLiteral("8001"), lb::Decimal(-30));
        QVERIFY(taken.hasValue());
        // A second amount, taken just to be given back: the balance goes 100, 70, 65 and back to
        // 70, and this key is never named in an entry.
        const auto returned = lb::moveStoredValue(*lb::windowServer(), QStringLiteral("8001"), lb::Decimal(-5));
        QVERIFY(returned.hasValue());
        QVERIFY(lb::returnStoredValue(*lb::windowServer(), returned->key));

        // Paid by stored value taken on the server: the points, and no balance, as effects.
        QJsonObject sale = saleEntry(QStringLiteral("XS1"), {{"A", "2", "10"}});
        // Qt's JSON arrays and objects are values, so the effects are taken out, added to and
        // inserted again; appending to the temporary would change nothing in the sale.
        QJsonArray saleEffects = sale.value("effects").toArray();
        saleEffects.append(QJsonObject{{"table", "hyxx"},
                                       {"key", "8001"},
                                       {"add", QJsonObject{{"ye", "10"}}},
                                       {"set", QJsonObject{{"jf", "10"}}}});
        sale.insert("effects", saleEffects);
        // Names the amount already taken on the server by its key. The effects hold no zhje for
        // it: the 30 left the balance when it was taken, and counting it here again would take it
        // twice.
        sale.insert("stored_value", QJsonObject{{"key", taken->key}, {"member", "8001"}, {"amount", "-30"}});
        queueEntry(sale);
        // Shows both ways an effect works. "add" counts onto what the server has, so stock sold
        // meanwhile is not lost, while "set" puts the given cost figures in place of the old ones.
        queueEntry(QJsonObject{{"kind", "stock"},
                               {"rows", QJsonObject{{"jhd", QJsonArray{QJsonObject{{"id", "JH1"}}}},
                                                    {"jhsp", QJsonArray{QJsonObject{{"jhid", "JH1"}, {"spid", "A"}}}}}},
                               {"effects", QJsonArray{QJsonObject{{"table", "spxx"},
                                                                  {"key", "A"},
                                                                  {"add", QJsonObject{{"kc", "10"}}},
                                                                  {"set", QJsonObject{{"cbj", "2.75"}, {"scjj", "3"}}}}}}});
        queueEntry(QJsonObject{{"kind", "top_up"},
                               {"rows", QJsonObject{{"czxf", QJsonArray{QJsonObject{{"hyid", "8001"}, {"je", "50"}}}}}},
                               {"effects", QJsonArray{QJsonObject{{"table", "hyxx"},
                                                                  {"key", "8001"},
                                                                  {"add", QJsonObject{{"zhje", "50"}}}}}}});
        // Takes 4 from the ye the sale raises by 10, which leaves the 6 expected below.
        queueEntry(
            QJsonObject{{"kind", "points"},
                        {"rows", QJsonObject{{"jfdf", QJsonArray{QJsonObject{{"hyid", "8001"}}}}}},
                        {"effects",
                         QJsonArray{QJsonObject{{"table", "hyxx"}, {"key", "8001"}, {"add", QJsonObject{{"ye", "-4"}}}}}}});
        queueEntry(
            QJsonObject{{"kind", "handover"}, {"rows", QJsonObject{{"jbbb", QJsonArray{QJsonObject{{"czy", "收银员"}}}}}}});
        auto link = startLink(2);
        // An empty queue means the uploader has had an answer for the five entries; the status is
        // waited for separately because it may change a moment later.
        QTRY_COMPARE_WITH_TIMEOUT(pendingEntries(), 0, kWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(link->status()->text(), QStringLiteral("服务器：已连接"), kWaitMs);
        QVERIFY(link->stop());

        QCOMPARE(figure("SELECT string_agg(DISTINCT till::text, ',') FROM lb_applied"), QStringLiteral("2"));
        QCOMPARE(figure("SELECT count(*) FROM lb_applied"), QStringLiteral("5"));
        // Stock: 100 less 2 sold plus 10 received is 108. The two cost figures come from the stock
        // entry, and the price is still the 5 that init() put in.
        QCOMPARE(figure("SELECT kc::text || ' ' || cbj::text || ' ' || scjj::text || ' ' || sj::text FROM spxx"),
                 QStringLiteral("108 2.75 3 5"));
        // Balance: 100 less the 30 taken plus the 50 topped up is 120; the 5 taken and returned
        // leaves no trace. The member's password is unchanged.
        QCOMPARE(figure("SELECT zhje::text || ' ' || ye::text || ' ' || jf::text || ' ' || mm FROM hyxx"),
                 QStringLiteral("120 6 10 hash"));
        QCOMPARE(figure("SELECT state FROM lb_stored_value WHERE amount = -30"), QStringLiteral("linked"));

        // The master data as the server-first path writes it, and read as a pull reads it.
        QSqlDatabase db = tillConnection(2);
        QSqlQuery query(db);
        QVERIFY(query.exec(QStringLiteral("BEGIN")));
        QVERIFY2(query.exec(QStringLiteral("SELECT lb_take_change()")), qPrintable(query.lastError().text()));
        QVERIFY2(query.exec(QStringLiteral("UPDATE spxx SET sj = 6 WHERE id = 'A'")), qPrintable(query.lastError().text()));
        QVERIFY2(query.exec(QStringLiteral("INSERT INTO ghsxx (ghsmc) VALUES ('供货商')")),
                 qPrintable(query.lastError().text()));
        QVERIFY2(query.exec(QStringLiteral("DELETE FROM ghsxx")), qPrintable(query.lastError().text()));
        QVERIFY(query.exec(QStringLiteral("COMMIT")));
        // The test never writes to lb_removed: the row comes from the DELETE itself. The login has
        // no right to delete such rows, as a row of kForbidden checks.
        QCOMPARE(figure("SELECT count(*) FROM lb_removed WHERE tbl = 'ghsxx'"), QStringLiteral("1"));
        // A till may read the sales records too. The one sale has one line, so the join gives 1.
        QVERIFY(query.exec(QStringLiteral("SELECT count(*) FROM posxsd JOIN lsxssp ON xsid = id")));
        QVERIFY(query.next());
        QCOMPARE(query.value(0).toInt(), 1);
    }

    // Entries a till's login sends by the real upload path that step outside what their
    // kind does: refused, the status says which and why, nothing changes on the server.
    void anEntryOutsideItsKindIsRefusedAndChangesNothing_data()
    {
        QTest::addColumn<QJsonObject>("entry");
        QTest::addColumn<QString>("why");
        // Builds an effects array with a single change. The key follows from the table's first
        // letter: "spxx" gets product A, "hyxx" gets member 8001. A table of another kind would
        // need its own key here.
        const auto effect = [](const char *table, const char *how, const char *column, const char *value) {
            return QJsonArray{QJsonObject{{"table", table},
                                          {"key", QString::fromLatin1(*table == 's' ? "A" : "8001")},
                                          {how, QJsonObject{{column, value}}}}};
        };
        QJsonObject sale = saleEntry(QStringLiteral("XS1"), {{"A", "1", "5"}});
        QJsonObject withPassword = sale;
        // insert() replaces the sale's own effects, so the forbidden change is the sole effect of
        // the entry and the refusal can come from nothing else.
        withPassword.insert("effects", effect("hyxx", "set", "mm", "chosen"));
        QTest::newRow("a member's password") << withPassword << "这种记录不能改 hyxx.mm";
        QJsonObject withPrice = sale;
        withPrice.insert("effects", effect("spxx", "set", "sj", "0.01"));
        QTest::newRow("a price") << withPrice << "这种记录不能改 spxx.sj";
        QJsonObject withBalance{{"kind", "points"},
                                {"rows", QJsonObject{{"jfdf", QJsonArray{QJsonObject{{"hyid", "8001"}}}}}},
                                {"effects", effect("hyxx", "add", "zhje", "99999")}};
        QTest::newRow("a balance by points") << withBalance << "这种记录不能改 hyxx.zhje";
        QJsonObject withName{{"kind", "stock"},
                             {"rows", QJsonObject{{"jhd", QJsonArray{QJsonObject{{"id", "JH1"}}}}}},
                             {"effects", effect("spxx", "set", "spmc", "乙")}};
        QTest::newRow("a product's name by stock") << withName << "这种记录不能改 spxx.spmc";
        QJsonObject handover{{"kind", "handover"},
                             {"rows", QJsonObject{{"jbbb", QJsonArray{QJsonObject{{"czy", "x"}}}}}},
                             {"effects", effect("spxx", "add", "kc", "5")}};
        QTest::newRow("stock by a handover") << handover << "这种记录不能改 spxx.kc";
        // Here the kind and the rows disagree: czxf rows are accepted under "top_up" in the test
        // above, but not under "sale".
        QJsonObject topUpRows{{"kind", "sale"}, {"rows", QJsonObject{{"czxf", QJsonArray{QJsonObject{{"hyid", "8001"}}}}}}};
        QTest::newRow("a top-up's rows as a sale") << topUpRows << "这种记录不写 czxf 表";
        QJsonObject neverTaken = saleEntry(QStringLiteral("XS1"), {{"A", "1", "5"}});
        // A well-formed key under which nothing was ever taken from this card.
        neverTaken.insert("stored_value",
                          QJsonObject{{"key", "0123456789abcdef0123456789abcdef"}, {"member", "8001"}, {"amount", "-30"}});
        QTest::newRow("stored value never taken") << neverTaken << "不是本收银台为这张卡取的";
        // A top-up that both names stored value and adds the same 50 to the balance would count it
        // twice. The expected reason is the column, although this key is unknown to the server as
        // well.
        QJsonObject topUpOnce{{"kind", "top_up"},
                              {"rows", QJsonObject{{"czxf", QJsonArray{QJsonObject{{"hyid", "8001"}}}}}},
                              {"stored_value", QJsonObject{{"key", "0123456789abcdef0123456789abcdef"},
                                                           {"member", "8001"},
                                                           {"amount", "50"}}},
                              {"effects", effect("hyxx", "add", "zhje", "50")}};
        QTest::newRow("a balance beside stored value") << topUpOnce << "这种记录不能改 hyxx.zhje";
    }

    void anEntryOutsideItsKindIsRefusedAndChangesNothing()
    {
        QFETCH(QJsonObject, entry);
        QFETCH(QString, why);
        // Taken before the link starts, so anything the upload leaves behind on the server, an
        // lb_applied row included, shows as a difference.
        const QString before = serverContents();
        queueEntry(entry);
        auto link = startLink(2);
        QTRY_VERIFY_WITH_TIMEOUT(link->status()->text().contains(why), kWaitMs);
        // The refused entry still counts as waiting: a refusal must not drop it from the till's
        // queue.
        QVERIFY2(link->status()->text().endsWith(QStringLiteral("待上传 1 笔")), qPrintable(link->status()->text()));
        QVERIFY(link->stop());
        QCOMPARE(pendingEntries(), 1);
        QCOMPARE(serverContents(), before);
    }

    // The till and store a row says are the login's and the batch's, whatever the entry's
    // values say.
    void aRecordIsTheLoginsWhateverItSays()
    {
        // The head row sits three levels deep in JSON values that are copied when read, so it is
        // unpacked, changed and put back level by level.
        QJsonObject sale = saleEntry(QStringLiteral("XS1"), {{"A", "1", "5"}});
        QJsonObject rows = sale.value("rows").toObject();
        QJsonArray heads = rows.value("posxsd").toArray();
        QJsonObject head = heads.at(0).toObject();
        // Claims to be till 1 and another store, while the connection logs in as till 2 and the
        // call below names till 2 and this store's origin.
        head.insert("till", "1");
        head.insert("origin", kOtherOrigin);
        heads[0] = head;
        rows.insert("posxsd", heads);
        sale.insert("rows", rows);
        // The uploader itself refuses a column it does not know: the server is tried with
        // the batch as it would arrive from elsewhere.
        QSqlDatabase db = tillConnection(2);
        QSqlQuery query(db);
        // A batch is a JSON array of objects, each with the entry's number as "id" and its content
        // as "entry". The NULL stands where a restored store would name its earlier origin.
        QVERIFY(query.prepare(QStringLiteral("SELECT count(*) FROM lb_apply_entries(2, ?, NULL, ?::jsonb)")));
        query.addBindValue(QStringLiteral("0123456789abcdef0123456789abcdef"));
        query.addBindValue(QString::fromUtf8(QJsonDocument(QJsonArray{QJsonObject{{"id", 1}, {"entry", sale}}}).toJson()));
        QVERIFY2(query.exec(), qPrintable(query.lastError().text()));
        QCOMPARE(server_.shopRows(QStringLiteral("SELECT till::text, origin FROM posxsd")),
                 (QList<QStringList>{{"2", "0123456789abcdef0123456789abcdef"}}));
    }

    // Stored value taken by one till is linked only by that till's store.
    void storedValueIsLinkedOnlyByTheTillAndStoreThatTookIt_data()
    {
        QTest::addColumn<int>("takenBy");
        QTest::addColumn<QString>("takenFor");
        // The origin is the uploading store's own, so the till number is all that differs; in the
        // next row it is the other way round.
        QTest::newRow("another till") << 1 << QStringLiteral("0123456789abcdef0123456789abcdef");
        QTest::newRow("another store of the till") << 2 << kOtherOrigin;
    }

    void storedValueIsLinkedOnlyByTheTillAndStoreThatTookIt()
    {
        QFETCH(int, takenBy);
        QFETCH(QString, takenFor);
        // Both stores are till 2's: the other one a store this one was restored over.
        if (takenFor == kOtherOrigin)
            server_.shopExec(QStringLiteral("INSERT INTO lb_till_origin (till, origin) VALUES (2, ?), (2, ?)"),
                             {kOtherOrigin, QStringLiteral("0123456789abcdef0123456789abcdef")});
        const QString key = QStringLiteral("00112233445566778899aabbccddeeff");
        QSqlDatabase db = tillConnection(takenBy);
        QVERIFY2(db.isOpen(), qPrintable(db.lastError().text()));
        QSqlQuery take(db);
        // The take itself is in order: the login matches the till it names. It moves 50 of the 100
        // out of the balance, and what is tested is who may use it afterwards.
        QVERIFY(take.prepare(QStringLiteral("SELECT lb_move_stored_value(?, ?, NULL, ?, '8001', -50)")));
        take.addBindValue(takenBy);
        take.addBindValue(takenFor);
        take.addBindValue(key);
        QVERIFY2(take.exec(), qPrintable(take.lastError().text()));
        // Taken after the 50 has left the balance, so the comparison shows that the refused sale
        // neither linked the amount nor put it back.
        const QString before = serverContents();

        QJsonObject sale = saleEntry(QStringLiteral("XS1"), {{"A", "1", "50"}});
        sale.insert("stored_value", QJsonObject{{"key", key}, {"member", "8001"}, {"amount", "-50"}});
        // Uploaded as till 2 with the store's usual origin, which differs from the take in either
        // the till or the origin, depending on the data row.
        queueEntry(sale);
        auto link = startLink(2);
        QTRY_VERIFY_WITH_TIMEOUT(link->status()->text().contains(QStringLiteral("不是本收银台为这张卡取的")), kWaitMs);
        QVERIFY(link->stop());
        QCOMPARE(serverContents(), before);
        // The two tables hold one row each, so the unconditional join gives one line: still
        // "taken", with 100 - 50 = 50 left.
        QCOMPARE(figure("SELECT state || ' ' || zhje::text FROM lb_stored_value, hyxx"), QStringLiteral("taken 50"));
    }

    // A second store sending under a till number another store holds is told so, and its
    // entries wait; given a number of its own they arrive.
    void aSecondStoreUnderOneTillNumberWaitsForANumberOfItsOwn()
    {
        // The first upload under number 2 is what ties the number to this store's origin; without
        // it the second store would simply get the number.
        queueEntry(saleEntry(QStringLiteral("XS1"), {{"A", "1", "5"}}));
        auto link = startLink(2);
        QTRY_COMPARE_WITH_TIMEOUT(pendingEntries(), 0, kWaitMs);
        QVERIFY(link->stop());

        // A changed origin is enough to make the same local file count as another store. The sale
        // number is kept the same on purpose, since two tills may well both have an XS1.
        setOutboxOrigin(kOtherOrigin);
        queueEntry(saleEntry(QStringLiteral("XS1"), {{"A", "1", "5"}}));
        link = startLink(2);
        QTRY_VERIFY_WITH_TIMEOUT(link->status()->text().startsWith(
                                     QStringLiteral("服务器：收银台号 2 已被另一台收银机使用")),
                                 kWaitMs);
        QVERIFY2(link->status()->text().endsWith(QStringLiteral("待上传 1 笔")), qPrintable(link->status()->text()));
        QVERIFY(link->stop());
        QCOMPARE(figure("SELECT count(*) FROM posxsd"), QStringLiteral("1"));

        passwords_[3] = addTill(3, {QStringLiteral("--new-password")});
        // Nothing is queued again: the entry that waited under number 2 is the one that now goes
        // out under 3.
        link = startLink(3);
        QTRY_COMPARE_WITH_TIMEOUT(pendingEntries(), 0, kWaitMs);
        QVERIFY(link->stop());
        // Both sales are there under the same number XS1, told apart by till and origin.
        QCOMPARE(server_.shopRows(QStringLiteral("SELECT till::text, origin FROM posxsd ORDER BY till")),
                 (QList<QStringList>{{"2", "0123456789abcdef0123456789abcdef"}, {"3", kOtherOrigin}}));
    }

    // Stored value asked for by a store under a number another store holds is refused with
    // the server's reason, nothing taken.
    void storedValueForASecondStoreIsRefusedWithTheReason()
    {
        TempStore::exec(QStringLiteral("INSERT INTO shop_join (last_change) VALUES (0)"));
        // Gives number 2 to the other store directly, so that this store's very first request
        // meets a number already held.
        server_.shopExec(QStringLiteral("INSERT INTO lb_till_origin (till, origin) VALUES (2, ?)"), {kOtherOrigin});
        lb::setWindowServer(std::make_unique<lb::WindowServer>(tillSettings(2), quickUploadTimings()));
        const auto taken = lb::moveStoredValue(*lb::windowServer(), QStringLiteral("8001"), lb::Decimal(-30));
        QVERIFY(!taken.hasValue());
        const lb::StoredValueRefusal *refusal = &taken.refusal();
        // The kind tells an answer from the server from other failures, and the reason has to be
        // the server's own text, ready to be shown to the cashier.
        QVERIFY(refusal->kind == lb::StoredValueRefusal::Kind::Refused);
        QVERIFY2(refusal->reason.startsWith(QStringLiteral("收银台号 2 已被另一台收银机使用")), qPrintable(refusal->reason));
        QCOMPARE(figure("SELECT zhje::text FROM hyxx"), QStringLiteral("100"));
        QCOMPARE(figure("SELECT count(*) FROM lb_stored_value"), QStringLiteral("0"));
    }

    // This store's upload and its stored value claiming its number at the same moment: the
    // later one finds the earlier one's claim once it is committed.
    void oneStoresClaimsAtOnceBothGoThrough()
    {
        const QString origin = QStringLiteral("0123456789abcdef0123456789abcdef");
        QSqlQuery upload(tillConnection(2));
        QVERIFY(upload.exec(QStringLiteral("BEGIN")));
        // An empty batch applies no entries, but the call still claims the number for the store.
        // The transaction is left open so that the claim is made but not yet committed.
        QVERIFY2(upload.exec(QStringLiteral("SELECT count(*) FROM lb_apply_entries(2, '%1', NULL, '[]')").arg(origin)),
                 qPrintable(upload.lastError().text()));
        // An empty text means success, so the start value is something else: if the thread never
        // reached its query, the comparison at the end would fail. It is read only after join().
        QString takeError = QStringLiteral("not run");
        const lb::ServerSettings settings = tillSettings(2);
        // The second claim will block until the first commits, so it needs a thread of its own. Qt
        // allows a database connection only in the thread that made it, which is why this one is
        // added, used and removed in here.
        std::thread take([&] {
            {
                QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("take"));
                db.setHostName(settings.host);
                db.setPort(settings.port);
                db.setDatabaseName(settings.database);
                db.setUserName(settings.user);
                db.setPassword(settings.password);
                QSqlQuery query(db);
                takeError = !db.open() ? db.lastError().text()
                            : query.exec(QStringLiteral(
                                             "SELECT lb_move_stored_value(2, '%1', NULL, '00112233445566778899aabbccddeeff',"
                                             " '8001', -1)")
                                             .arg(origin))
                                ? QString()
                                : query.lastError().text();
            }
            // Comes after the inner block, where the connection's handle and its query have gone
            // out of scope; removing it while they lived would leave them unusable.
            QSqlDatabase::removeDatabase(QStringLiteral("take"));
        });
        // Waits until the server itself shows one session held up on an advisory lock. Committing
        // sooner could let the two claims run one after the other, and nothing would be tested.
        QTRY_COMPARE_WITH_TIMEOUT(figure("SELECT count(*) FROM pg_locks WHERE locktype = 'advisory' AND NOT granted"),
                                  QStringLiteral("1"), kWaitMs);
        QVERIFY(upload.exec(QStringLiteral("COMMIT")));
        take.join();
        QCOMPARE(takeError, QString());
        // The take went through after its wait: 100 - 1 = 99.
        QCOMPARE(figure("SELECT zhje::text FROM hyxx"), QStringLiteral("99"));
    }

    // A store restored from a backup goes live under a new origin and names the one it
    // had: it goes on under its number.
    void aRestoredStoreKeepsItsTillNumber()
    {
        queueEntry(saleEntry(QStringLiteral("XS1"), {{"A", "1", "5"}}));
        auto link = startLink(2);
        QTRY_COMPARE_WITH_TIMEOUT(pendingEntries(), 0, kWaitMs);
        QVERIFY(link->stop());
        // Has to come before setOutboxOrigin(), which changes the origin copied here. This row is
        // what sets the restored store apart from a stranger under the same number, who is refused
        // in the tests above.
        TempStore::exec(QStringLiteral("INSERT INTO outbox_origin_before SELECT origin FROM outbox_origin"));
        setOutboxOrigin(kOtherOrigin);
        queueEntry(saleEntry(QStringLiteral("XS2"), {{"A", "1", "5"}}));
        link = startLink(2);
        QTRY_COMPARE_WITH_TIMEOUT(pendingEntries(), 0, kWaitMs);
        QVERIFY(link->stop());
        // XS1 went up under the old origin and XS2 under the new one, both as till 2.
        QCOMPARE(figure("SELECT count(*) FROM posxsd WHERE till = 2"), QStringLiteral("2"));
    }

    // install.ini saying one till's number with another till's login is told which is which.
    void aLoginOfAnotherTillIsToldSo()
    {
        queueEntry(saleEntry(QStringLiteral("XS1"), {{"A", "1", "5"}}));
        lb::ServerSettings settings = tillSettings(2);
        // User and password stay those of till 2, so the login itself succeeds and it is the
        // number that does not fit.
        settings.till = 1;
        lb::ShopServerLink link(settings, store_->storePath(), quickUploadTimings());
        link.start();
        QTRY_COMPARE_WITH_TIMEOUT(link.status()->text(),
                                  QStringLiteral(
                                      "服务器：install.ini 中 [server] 的 till=1，但用户“lbpos_till_2”是收银台 2 的登录："
                                      "请把 till 改成 2，或换成收银台 1 的 user 和 password，待上传 1 笔"),
                                  kWaitMs);
        QVERIFY(link.stop());
        QCOMPARE(figure("SELECT count(*) FROM lb_applied"), QStringLiteral("0"));
    }

    // The password goes to the server as a SCRAM verifier only; it is read exactly from the
    // file or standard input; a till's login keeps it until asked to change.
    void aPasswordGoesThroughExactlyAndNeverInClear()
    {
        QVERIFY(tillConnection(2).isOpen());
        // The script runs its statements on this server, so a password sent in clear would stand
        // in the log. The next check finds the verifier there, which shows that such statements
        // are logged at all.
        QVERIFY(!server_.logText().contains(kTrickyPassword));
        QVERIFY(server_.logText().contains(QStringLiteral("PASSWORD 'SCRAM-SHA-256$4096:")));
        QCOMPARE(figure("SELECT left(rolpassword, 14) FROM pg_authid WHERE rolname = 'lbpos_till_2'"),
                 QStringLiteral("SCRAM-SHA-256$"));

        // Without a password argument an existing till is left as it is: nothing is printed, and
        // the old password still opens a new connection.
        QCOMPARE(addTill(2), QString());
        closeTillConnections();
        QVERIFY(tillConnection(2).isOpen());

        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("password")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Just the newline is cut off. The two blanks at each end belong to the password, and the
        // # and semicolon do not end it.
        file.write("  other; #pass  \n");
        file.close();
        QCOMPARE(addTill(2, {QStringLiteral("--password-file"), file.fileName()}), QStringLiteral("  other; #pass  "));
        closeTillConnections();
        // passwords_ still holds the old password at this point, so this login has to fail; the
        // new one is put in below and has to work.
        QVERIFY(!tillConnection(2).isOpen());
        passwords_[2] = QStringLiteral("  other; #pass  ");
        QVERIFY(tillConnection(2).isOpen());
        QVERIFY(!server_.logText().contains(QStringLiteral("other; #pass")));

        // Beyond ASCII, prepared as libpq prepares it at login (an ideographic space, a
        // full-width digit).
        const QString chinese = QStringLiteral("店长\u3000密码\uFF11");
        // The script prints the password as it was typed, not in its prepared form, since this is
        // what goes into the till's settings. That both lead to the same login is checked by
        // connecting.
        QCOMPARE(addTill(2, {QStringLiteral("--password-file"), QStringLiteral("-")}, chinese.toUtf8() + '\n'), chinese);
        closeTillConnections();
        passwords_[2] = chinese;
        QVERIFY(tillConnection(2).isOpen());

        const QString fresh = addTill(2, {QStringLiteral("--new-password")});
        QCOMPARE(fresh.size(), 32);
        closeTillConnections();
        passwords_[2] = fresh;
        QVERIFY(tillConnection(2).isOpen());

        // Arguments can be seen by other users in the machine's process list, so the script turns
        // a password given there away and says so.
        const PgServer::ScriptRun inArguments = server_.runShopServerScript(
            {QStringLiteral("--add-till"), QStringLiteral("2"), QStringLiteral("--password"), QStringLiteral("x")});
        QVERIFY(inArguments.exitCode != 0);
        QVERIFY(inArguments.errors.contains(QStringLiteral("密码不能写在命令行上")));
    }

    // With sslmode=verify-full and the certificate shop-server.sh --tls made, a till talks
    // to the shop's server and to no other.
    void aCheckedConnectionReachesOnlyTheShopsServer()
    {
        const PgServer::ScriptRun tls =
            script({QStringLiteral("--tls"), QStringLiteral("--till-host"), QStringLiteral("127.0.0.1")});
        QCOMPARE(tls.exitCode, 0);
        QCOMPARE(printed(tls.output, QStringLiteral("sslmode")), QStringLiteral("verify-full"));
        const QString shopCertificate = printed(tls.output, QStringLiteral("sslrootcert"));
        QVERIFY2(QFile::exists(shopCertificate), qPrintable(tls.output));
        // Once the certificate exists, adding a till prints its path as well, so a till's settings
        // can be copied from that one output.
        const QString added = script({QStringLiteral("--add-till"), QStringLiteral("2")}).output;
        QCOMPARE(printed(added, QStringLiteral("sslrootcert")), shopCertificate);

        QTemporaryDir elsewhere;
        const QString otherCertificate = elsewhere.filePath(QStringLiteral("other.crt"));
        QProcess openssl;
        openssl.start(QStringLiteral("openssl"),
                      {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
                       QStringLiteral("-nodes"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
                       QStringLiteral("-keyout"), elsewhere.filePath(QStringLiteral("other.key")), QStringLiteral("-out"),
                       otherCertificate});
        QVERIFY(openssl.waitForFinished(60000) && openssl.exitCode() == 0);

        queueEntry(saleEntry(QStringLiteral("XS1"), {{"A", "1", "5"}}));
        lb::ServerSettings settings = tillSettings(2);
        settings.sslmode = QStringLiteral("verify-full");
        settings.sslrootcert = otherCertificate;
        {
            // The block ends this link before the next one starts on the same store. The entry it
            // could not send is still waiting and goes up through the second link.
            lb::ShopServerLink link(settings, store_->storePath(), quickUploadTimings());
            link.start();
            QTRY_COMPARE_WITH_TIMEOUT(link.status()->text(),
                                      QStringLiteral(
                                          "服务器：服务器的证书不是 install.ini 中 [server] 的 sslrootcert 那张证书签发的："
                                          "它可能不是本店的商店服务器，本机不连接它，待上传 1 笔"),
                                      kWaitMs);
            QVERIFY(link.stop());
        }
        settings.sslrootcert = shopCertificate;
        lb::ShopServerLink link(settings, store_->storePath(), quickUploadTimings());
        link.start();
        QTRY_COMPARE_WITH_TIMEOUT(pendingEntries(), 0, kWaitMs);
        QVERIFY(link.stop());
        // The server's own record that the till's session was encrypted; the emptied queue alone
        // would not show it.
        QVERIFY(server_.logText().contains(QStringLiteral(
            "connection authorized: user=lbpos_till_2 database=lbpos_shop application_name=lbpos till 2 SSL enabled")));
    }

    // A till with a password does not send to a server that let it in without one.
    void aServerThatAsksNoPasswordIsRefused()
    {
        queueEntry(saleEntry(QStringLiteral("XS1"), {{"A", "1", "5"}}));
        lb::ServerSettings settings = tillSettings(2);
        // The password of till 2 is still in the settings, but for this user the server never asks
        // for one. A server that checks nothing proves nothing about which server it is, so the
        // till keeps its entry.
        settings.user = QStringLiteral("postgres"); // the tests' server trusts it
        lb::ShopServerLink link(settings, store_->storePath(), quickUploadTimings());
        link.start();
        QTRY_VERIFY_WITH_TIMEOUT(link.status()->text().startsWith(QStringLiteral("服务器：服务器没有要密码就让本机登录了")),
                                 kWaitMs);
        QVERIFY(link.status()->text().endsWith(QStringLiteral("，待上传 1 笔")));
        QVERIFY(link.stop());
        QCOMPARE(figure("SELECT count(*) FROM lb_applied"), QStringLiteral("0"));
    }

    // A server an earlier version made, whose tables belong to the one role every till
    // logged in as: run again, the script hands everything to the owner, keeps every row,
    // and the tills' new logins go on where the old one stopped.
    void anEarlierServerMovesToTheNewRolesWithItsData()
    {
        // Clears away the database init() made, so that one of the same name can be built in the
        // earlier way below.
        server_.useShopDatabase(kDatabase);
        // The earlier schema is the present text up to the line that begins version 6, so that
        // heading must stay word for word in the schema. The check for version 5 further down
        // would notice a wrong cut.
        const QString schema = lb::serverSchemaText();
        // The earlier layout: the shared role owns the database and every table, which it made.
        const QString earlier = schema.left(schema.indexOf(QStringLiteral("-- Version 6: each till its own login.")));
        {
            // Connected first as postgres to make the role and the database, then again as
            // lbpos_till, so that the tables belong to the shared role. The block lets the queries
            // and the handle go before the connection is removed.
            QSqlDatabase admin = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("admin"));
            admin.setHostName(QStringLiteral("127.0.0.1"));
            admin.setPort(server_.port());
            admin.setDatabaseName(QStringLiteral("postgres"));
            admin.setUserName(QStringLiteral("postgres"));
            QVERIFY(admin.open());
            QSqlQuery query(admin);
            QVERIFY2(query.exec(QStringLiteral("CREATE ROLE lbpos_till LOGIN PASSWORD 'shared'")),
                     qPrintable(query.lastError().text()));
            QVERIFY(query.exec(QStringLiteral("CREATE DATABASE lbpos_shop OWNER lbpos_till")));
            admin.close();
            admin.setDatabaseName(kDatabase);
            admin.setUserName(QStringLiteral("lbpos_till"));
            admin.setPassword(QStringLiteral("shared"));
            QVERIFY2(admin.open(), qPrintable(admin.lastError().text()));
            QSqlQuery made(admin);
            QVERIFY2(made.exec(earlier), qPrintable(made.lastError().text()));
            QVERIFY(made.exec(QStringLiteral("INSERT INTO spxx (id, kc) VALUES ('A', 7)")));
            // Marks entry 1 of this store as already counted, with its sale below, so the stock of
            // 7 stands for what was left after XS1.
            QVERIFY(made.exec(QStringLiteral(
                "INSERT INTO lb_applied (till, origin, entry) VALUES (2, '0123456789abcdef0123456789abcdef', 1)")));
            QVERIFY(made.exec(QStringLiteral("INSERT INTO posxsd (id, till, origin, entry, line) VALUES ('XS1', 2, "
                                             "'0123456789abcdef0123456789abcdef', 1, 1)")));
            admin.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("admin"));
        QCOMPARE(figure("SELECT version FROM lb_schema"), QStringLiteral("5"));

        QCOMPARE(script({}).exitCode, 0);
        passwords_[2] = addTill(2, {QStringLiteral("--new-password")});
        QCOMPARE(figure("SELECT version FROM lb_schema"), QString::number(lb::kServerSchemaVersion));
        QCOMPARE(figure("SELECT string_agg(DISTINCT tableowner, ',') FROM pg_tables WHERE schemaname = 'public'"),
                 QStringLiteral("lbpos_owner"));
        QCOMPARE(figure("SELECT pg_get_userbyid(datdba) FROM pg_database WHERE datname = current_database()"),
                 QStringLiteral("lbpos_owner"));
        // The shared role may still exist, but no till can log in with it any more.
        QCOMPARE(figure("SELECT rolcanlogin::text FROM pg_roles WHERE rolname = 'lbpos_till'"), QStringLiteral("false"));
        QCOMPARE(figure("SELECT kc::text FROM spxx"), QStringLiteral("7"));

        // The store that sent before goes on under its number; its earlier entries count once.
        queueEntry(saleEntry(QStringLiteral("XS1"), {{"A", "1", "5"}}));
        // XS1 is this store's entry 1 and XS2 its entry 2. The server already has entry 1 and
        // passes over it, so just XS2 lowers the stock: 7 - 1 = 6, not 5.
        queueEntry(saleEntry(QStringLiteral("XS2"), {{"A", "1", "5"}}));
        auto link = startLink(2);
        QTRY_COMPARE_WITH_TIMEOUT(pendingEntries(), 0, kWaitMs);
        QVERIFY(link->stop());
        QCOMPARE(server_.shopRows(QStringLiteral("SELECT id FROM posxsd ORDER BY id")),
                 (QList<QStringList>{{"XS1"}, {"XS2"}}));
        QCOMPARE(figure("SELECT kc::text FROM spxx"), QStringLiteral("6"));
    }
};

QTEST_MAIN(LeastPrivilegeTest)
#include "tst_least_privilege.moc"
