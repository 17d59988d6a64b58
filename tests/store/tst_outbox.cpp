// The outbox: each posting queues one entry for the shop server in its own transaction,
// holding the rows it wrote and the figures it changed, exactly as they are stored.

#include "app/outbox_start.h"
#include "checkout/sale_posting.h"
#include "core/action_error.h"
#include "core/clock.h"
#include "core/server_settings.h"
#include "core/session.h"
#include "maintenance/store_backup.h"
#include "maintenance/store_restore.h"
#include "members/member_top_up.h"
#include "members/points_exchange.h"
#include "shift/shift_totals.h"
#include "stock/stock_posting.h"
#include "store/outbox.h"
#include "store/store.h"
#include "support/scripted_dialogs.h"
#include "support/temp_store.h"
#include "till/sale.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTest>
#include <functional>

using lb::Decimal;
using lbtest::TempStore;

namespace {

// init() makes this the current operator, the writers store it in czy and handOver() totals by it;
// under differing names the shift would not find its sale.
const QString kOperator = QStringLiteral("收银员1");
// addShop() creates the member with this card, and the sale, the top-up and the points exchange
// all work on it.
const QString kCard = QStringLiteral("0001");

// A writer of entries: what it needs written first (with the outbox off), then the
// posting itself.
struct Writer {
    // Does nothing except for the handover, which needs a sale in the shift it totals.
    std::function<void()> prepare;
    std::function<void()> post;
};

// Fills the cart table directly, loads it into a Sale and posts that, going through the same
// postSale() whether it serves as the posting under test or as the handover's preparation.
void sell()
{
    // Amounts of the kind binary fractions get wrong: 0.1 + 0.2468, a weight of 3 decimals;
    // a name with what JSON text must escape (quote, backslash, control characters).
    TempStore::exec(QStringLiteral(
                        "INSERT INTO posxssp (xsid, spid, spmc, lbid, dj, dzl, zje, sl, zhje, czy, cbj, jf)"
                        " VALUES ('', '6901', '可乐', 3, 0.1, 1, 0.1, 1, 0.1, ?, 0.07, 1),"
                        " ('', '6902', '散装\"米\\' || char(10, 9, 1) || '末', 3, 0.2, 1, 0.2, 1.234, 0.2468, ?, NULL, 1)"),
                    {kOperator, kOperator});
    // The Sale knows nothing of the inserted rows until it is reloaded, and they carry an empty
    // xsid, so loading and numbering come before the posting.
    lb::Sale sale;
    sale.reload(true);
    sale.renumber();
    lb::SelectedMember member;
    member.attached = true;
    member.cardNumber = kCard;
    member.name = QStringLiteral("张三");
    member.balance = QStringLiteral("10.1");
    sale.setMember(member);
    // The first figure is the sum of the two cart lines, 0.1 + 0.2468 = 0.3468; the second and the
    // fourth, 0.1 and 0.2468, make it up again.
    lb::postSale(sale, {QStringLiteral("0.3468"), QStringLiteral("0.1"), QStringLiteral("0"), QStringLiteral("0.2468"),
                        QStringLiteral("0"), QStringLiteral("0.0532")});
}

// Posts the same two lines as a document of the given type, so that stock in and stock out differ
// in nothing but the type.
void receiveStock(const QString &type)
{
    // ggxh is NULL in the first line and an empty text in the second, so an entry that mixed up
    // the two would not match the stored rows.
    TempStore::exec(
        QStringLiteral(
            "INSERT INTO jhsp2 (spid, spmc, lbid, ggxh, dw, sj, dj, sl, zje, ghs, czy, jhrq)"
            " VALUES ('6901', '可乐', 3, NULL, '瓶', 0.1, 0.2, 0.3, 0.06, '', ?, ''),"
            " ('6902', '散装\"米\\' || char(10, 9, 1) || '末', 3, '', '千克', 0.2, 0.1, 1.234, 0.1234, '', ?, '')"),
        {kOperator, kOperator});
    // 0.3 less 0.1 must come out as jhd.yhje=0.2, where binary fractions give 0.19999999999999998.
    // The note is passed with a blank on either side and expected as "备注" without them.
    lb::postStockDocument(
        {type, QStringLiteral("供应商甲"), QStringLiteral("0.3"), QStringLiteral("0.1"), QStringLiteral(" 备注 ")});
}

void handOver()
{
    // The shift ends at 18:00 while the clock stands at 15:30:05, so the handover's jbdate and the
    // entry's time of making cannot be confused. A failed QVERIFY leaves only this function; the
    // calling test goes on and then misses the entry.
    const std::optional<lb::ShiftTotals> totals = lb::totalShift(kOperator, QStringLiteral("2014-07-24 18:00:00"));
    QVERIFY(totals);
    lb::storeHandover(*totals);
}

// Test data refers to the writers by these keys. A key that is not in the map yields an empty
// Writer, whose functions throw when called, so a new data row must spell its writer exactly as
// here.
const QMap<QString, Writer> &writers()
{
    static const QMap<QString, Writer> all{
        {QStringLiteral("sale"), {[] {}, sell}},
        {QStringLiteral("stock in"), {[] {}, [] { receiveStock(QStringLiteral("进货")); }}},
        {QStringLiteral("stock out"), {[] {}, [] { receiveStock(QStringLiteral("退货")); }}},
        {QStringLiteral("top_up"),
         {[] {}, [] { QVERIFY(lb::topUpMember(kCard, QStringLiteral("0.1"), QStringLiteral("0.3")).done); }}},
        {QStringLiteral("points"), {[] {}, [] { QCOMPARE(lb::exchangePoints(kCard, QStringLiteral("-7")), QString()); }}},
        {QStringLiteral("handover"), {sell, handOver}},
    };
    return all;
}

// Sets the figures the expected values are worked out from: stock 0.3 for product 6901, and for
// the member a balance of 10.1 and 12.5 points. Changing one of them changes the texts in
// entryHoldsWhatWasWritten_data().
void addShop()
{
    TempStore::addProduct(QStringLiteral("6901"), QStringLiteral("可乐"), QStringLiteral("0.1"), true, true,
                          QStringLiteral("0.07"));
    TempStore::addProduct(QStringLiteral("6902"), QStringLiteral("散装米"), QStringLiteral("0.2"));
    TempStore::exec(QStringLiteral("UPDATE spxx SET kc = 0.3 WHERE id = '6901'"));
    TempStore::addMemberCategory(QStringLiteral("VIP"), QStringLiteral("1"));
    TempStore::addMember(kCard, QStringLiteral("张三"), QString(), QStringLiteral("VIP"), QStringLiteral("10.1"), QString(),
                         true, QStringLiteral("12.5"));
    TempStore::exec(QStringLiteral("UPDATE prt SET jf = 0.1"));
}

// The figures an entry's effects may change, exactly.
using Figures = QMap<QString, Decimal>; // "table key column" -> figure

// Reads the columns of products and members that postings may change into one flat map; the stock
// set by addShop(), for example, stands under "spxx 6901 kc" as 0.3. Being a plain map, it can be
// compared whole before and after a posting.
Figures figures()
{
    Figures all;
    // The id is column 0 of each result, so the requested column c is found at c + 1.
    const auto read = [&](const QString &table, const QStringList &columns) {
        QSqlQuery query = lb::Store::run(QStringLiteral("SELECT id, %1 FROM %2").arg(columns.join(u','), table));
        while (lb::Store::next(query))
            for (qsizetype c = 0; c < columns.size(); ++c)
                all[table + u' ' + query.value(0).toString() + u' ' + columns[c]] =
                    Decimal::fromVariant(query.value(int(c) + 1));
    };
    read(QStringLiteral("spxx"), {QStringLiteral("kc"), QStringLiteral("cbj"), QStringLiteral("scjj")});
    read(QStringLiteral("hyxx"), {QStringLiteral("ye"), QStringLiteral("jf"), QStringLiteral("zhje")});
    return all;
}

// Plays an entry's effects on a copy of the earlier figures, as a receiver of the entry would:
// "add" changes a figure by an amount, "set" replaces it. With kc at 0.3, an add of "-1" leaves
// -0.7. The caller compares the result with the figures really stored.
Figures applied(Figures before, const QJsonArray &effects)
{
    for (const QJsonValue &value : effects) {
        const QJsonObject effect = value.toObject();
        const QString prefix = effect[u"table"].toString() + u' ' + effect[u"key"].toString() + u' ';
        const QJsonObject add = effect[u"add"].toObject();
        for (auto it = add.begin(); it != add.end(); ++it) {
            const std::optional<Decimal> change = Decimal::parse(it->toString());
            // Amounts must travel as texts, because a JSON number would be read back as a double
            // and lose exactness. qFatal ends the whole test program, and the check must come
            // before the value is used.
            if (!change || !it->isString())
                qFatal("not an exact text: %s", qPrintable(QJsonDocument(effect).toJson()));
            // A column that figures() does not read would be added to the map as a new key, and
            // the comparison with the stored figures would then fail.
            before[prefix + it.key()] += *change;
        }
        const QJsonObject set = effect[u"set"].toObject();
        for (auto it = set.begin(); it != set.end(); ++it)
            before[prefix + it.key()] = Decimal::parseOrZero(it->toString());
    }
    return before;
}

// Notes the highest rowid of each table before a posting, 0 for an empty table, so that the rows
// above it can afterwards be picked out as the posting's own.
QMap<QString, qint64> lastRowids(const QStringList &tables)
{
    QMap<QString, qint64> last;
    for (const QString &table : tables)
        last[table] = TempStore::scalar(QStringLiteral("SELECT COALESCE(MAX(rowid), 0) FROM %1").arg(table)).toLongLong();
    return last;
}

QStringList columnsOf(const QString &table)
{
    QStringList columns;
    QSqlQuery query = lb::Store::run(QStringLiteral("PRAGMA table_info(%1)").arg(table));
    while (lb::Store::next(query))
        columns << query.value(1).toString();
    // QJsonObject keeps its keys sorted, so the column names are sorted too; they are compared
    // with an object's keys and also set the order of the cells in the SELECT.
    columns.sort();
    return columns;
}

// An entry's rows as TempStore::rows shows the store's: "column=value", NULL for none.
QStringList rowTexts(const QJsonArray &rows)
{
    QStringList texts;
    for (const QJsonValue &row : rows) {
        QStringList cells;
        const QJsonObject object = row.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            // A stored value may appear in an entry as a text or as null, nothing else; a bare
            // number would already have passed through a double.
            if (!it->isNull() && !it->isString())
                qFatal("not a text: %s", qPrintable(QJsonDocument(object).toJson()));
            cells << it.key() + u'=' + (it->isNull() ? QStringLiteral("NULL") : it->toString());
        }
        texts << cells.join(u' ');
    }
    return texts;
}

// Returns the queued entries, oldest first, each as its payload object with the table's own
// columns added to it.
QList<QJsonObject> entries()
{
    QList<QJsonObject> all;
    QSqlQuery query = lb::Store::run(QStringLiteral("SELECT kind, payload, made, sent FROM outbox ORDER BY id"));
    while (lb::Store::next(query)) {
        QJsonObject payload = QJsonDocument::fromJson(query.value(1).toString().toUtf8()).object();
        // Kept under a name of its own, because the payload has a "kind" too and the test checks
        // both.
        payload[u"entry kind"] = query.value(0).toString();
        payload[u"made"] = query.value(2).toString();
        // An unsent entry gets an explicit JSON null. A key left out would read as undefined, for
        // which isNull() is false.
        payload[u"sent"] = query.value(3).isNull() ? QJsonValue() : query.value(3).toString();
        all << payload;
    }
    return all;
}

// Replaces install.ini in the given home folder. The permissions are set explicitly after writing,
// so the result does not depend on the defaults for new files in the environment running the
// tests.
void writeInstallIni(const QString &home, const QByteArray &text, QFileDevice::Permissions permissions)
{
    QFile file(home + QStringLiteral("/install.ini"));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
    file.close();
    QVERIFY(file.setPermissions(permissions));
}

// On Unix these two are modes 600 and 644; the settings tests use them to tell a private file from
// one that other users can read.
const QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
const QFileDevice::Permissions kWorldReadable = kOwnerOnly | QFileDevice::ReadGroup | QFileDevice::ReadOther;

} // namespace

// Qt Test calls init() and cleanup() around every data row, so each row starts with a fresh store,
// the same clock and the outbox off. The main test snapshots the figures, posts, and then holds
// the entry against the rows and figures in the store; the others cover failures, ids, restoring
// and the settings that turn the queue on.
class OutboxTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        lb::session().currentOperator = kOperator;
        lb::Clock::setFixed(QDateTime(QDate(2014, 7, 24), QTime(15, 30, 5)));
        // Off from the start, so that whatever a test prepares leaves no entry; tests that want
        // entries turn it on themselves.
        lb::setOutboxEnabled(false);
        store_ = std::make_unique<TempStore>();
        boxes_ = std::make_unique<lbtest::ScriptedDialogs>();
        // Writes through the open store, so it has to follow the creation of the TempStore.
        addShop();
    }
    // Runs after a failed test as well. The outbox switch and the clock belong to the whole
    // program rather than to the store, so they are put back by hand or they would carry over into
    // the next test.
    void cleanup()
    {
        boxes_.reset();
        store_.reset();
        lb::setOutboxEnabled(false);
        lb::Clock::useSystem();
    }

    void entryHoldsWhatWasWritten_data()
    {
        QTest::addColumn<QString>("writer");
        QTest::addColumn<QString>("kind");
        // Must be listed alphabetically, since the list is compared with the sorted keys of the
        // entry's "rows".
        QTest::addColumn<QStringList>("tables"); // every table the entry holds rows of
        QTest::addColumn<QStringList>("texts");  // table.column=text of the entry's first row of that table
        // The first lsxssp row is the one for product 6901, hence its cost of 0.07; the second
        // line was sold without a cost.
        QTest::newRow("sale") << "sale"
                              << "sale" << QStringList{"lsxssp", "posxsd"}
                              << QStringList{"posxsd.yfje=0.3468", "posxsd.czk=0.2468", "posxsd.hy=0001", "posxsd.djj=0",
                                             "lsxssp.cbj=0.07"};
        QTest::newRow("stock in") << "stock in"
                                  << "stock" << QStringList{"jhd", "jhsp"}
                                  << QStringList{"jhd.yhje=0.2", "jhd.bz=备注", "jhsp.sl=0.3", "jhsp.ggxh=NULL"};
        QTest::newRow("stock out") << "stock out"
                                   << "stock" << QStringList{"jhd", "jhsp"} << QStringList{"jhsp.djlx=退货"};
        // The top-up is called with 0.1 and 0.3: the difference gives zs=0.2, and the balance of
        // 10.1 grows by 0.3 to ye=10.4.
        QTest::newRow("top_up") << "top_up"
                                << "top_up" << QStringList{"czxf"}
                                << QStringList{"czxf.je=0.3", "czxf.zs=0.2", "czxf.ye=10.4", "czxf.hydh=NULL"};
        // 12.5 points less 7 leave ye=5.5.
        QTest::newRow("points") << "points"
                                << "points" << QStringList{"jfdf"} << QStringList{"jfdf.jf=-7", "jfdf.ye=5.5"};
        QTest::newRow("handover") << "handover"
                                  << "handover" << QStringList{"jbbb"}
                                  << QStringList{"jbbb.jybs=1", "jbbb.hycz=NULL", "jbbb.jbdate=2014-07-24 18:00:00"};
    }
    void entryHoldsWhatWasWritten()
    {
        QFETCH(QString, writer);
        QFETCH(QString, kind);
        QFETCH(QStringList, tables);
        QFETCH(QStringList, texts);
        // Preparing comes before the outbox is turned on; otherwise the handover's sale would
        // queue an entry of its own and the count of 1 below would fail. The snapshots follow, so
        // that they show the state just before the posting.
        writers()[writer].prepare();
        lb::setOutboxEnabled(true);
        const QMap<QString, qint64> last = lastRowids(tables);
        const Figures before = figures();
        writers()[writer].post();

        const QList<QJsonObject> written = entries();
        QCOMPARE(written.size(), 1);
        const QJsonObject entry = written[0];
        QCOMPARE(entry[u"entry kind"].toString(), kind);
        QCOMPARE(entry[u"kind"].toString(), kind);
        QCOMPARE(entry[u"made"].toString(), QStringLiteral("2014-07-24 15:30:05"));
        QVERIFY(entry[u"sent"].isNull());
        const QJsonObject rows = entry[u"rows"].toObject();
        QCOMPARE(rows.keys(), tables);
        for (const QString &table : tables) {
            const QStringList columns = columnsOf(table);
            for (const QJsonValue &row : rows[table].toArray())
                QCOMPARE(row.toObject().keys(), columns);
            // Compares every new row, cell by cell, with what the store returns for it, in the
            // order of insertion, so a row missing from the entry or one too many fails as well.
            QCOMPARE(rowTexts(rows[table].toArray()),
                     TempStore::rows(QStringLiteral("SELECT %1 FROM %2 WHERE rowid > ? ORDER BY rowid")
                                         .arg(columns.join(u','), table),
                                     {last[table]}));
        }
        for (const QString &text : texts) {
            // Splits at the first dot and the first equals sign: "posxsd.yfje=0.3468" gives table
            // posxsd, column yfje and value 0.3468, and the dot inside the value does no harm.
            const qsizetype dot = text.indexOf(u'.');
            const qsizetype equals = text.indexOf(u'=');
            const QJsonValue value = rows[text.left(dot)].toArray().first().toObject()[text.mid(dot + 1, equals - dot - 1)];
            QCOMPARE(value.isNull() ? QStringLiteral("NULL") : value.toString(), text.mid(equals + 1));
        }
        const Figures after = figures();
        // The handover alone may leave the figures as they were. For the other writers a change is
        // demanded, or the next comparison could pass with nothing to compare.
        QVERIFY(after != before || kind == QLatin1String("handover"));
        // Fails both when an effect is wrong and when a changed figure has no effect in the entry.
        QCOMPARE(applied(before, entry[u"effects"].toArray()), after);
        QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$")).match(lb::outboxOrigin()).hasMatch());
    }

    void standaloneTillWritesNoEntry_data() { writerNames(); }
    void standaloneTillWritesNoEntry()
    {
        QFETCH(QString, writer);
        // The outbox stays off as init() left it, and the count covers the preparing sale too.
        writers()[writer].prepare();
        writers()[writer].post();
        QCOMPARE(TempStore::scalar(QStringLiteral("SELECT count(*) FROM outbox")).toInt(), 0);
    }

    // A posting stopped anywhere leaves neither its rows nor its entry; an entry that
    // cannot be written stops the posting.
    void failedPostingLeavesNoEntry_data()
    {
        QTest::addColumn<QString>("writer");
        QTest::addColumn<QString>("failing"); // the table whose insert fails
        QTest::addColumn<QString>("written"); // a table the posting writes
        // Each pair gives two rows, one where the posting's own table refuses the insert and one
        // where the outbox does: "sale, posxsd fails" and "sale, outbox fails".
        for (const auto &[writer, table] :
             {std::pair{"sale", "posxsd"}, std::pair{"stock in", "jhd"}, std::pair{"top_up", "czxf"},
              std::pair{"points", "jfdf"}, std::pair{"handover", "jbbb"}}) {
            QTest::addRow("%s, %s fails", writer, table) << writer << table << table;
            QTest::addRow("%s, outbox fails", writer) << writer << "outbox" << table;
        }
    }
    void failedPostingLeavesNoEntry()
    {
        QFETCH(QString, writer);
        QFETCH(QString, failing);
        QFETCH(QString, written);
        // Has to run before the trigger exists and the outbox is on, or the sale prepared for the
        // handover would itself be stopped when the outbox is the failing table.
        writers()[writer].prepare();
        lb::setOutboxEnabled(true);
        // RAISE(ABORT) undoes only the failing statement and leaves the transaction open. What the
        // posting wrote before it disappears only if the posting rolls back, which is what the
        // counts and figures below check.
        TempStore::exec(QStringLiteral("CREATE TRIGGER forced BEFORE INSERT ON %1 BEGIN SELECT RAISE(ABORT, 'forced');"
                                       " END")
                            .arg(failing));
        const qint64 rowsBefore = TempStore::scalar(QStringLiteral("SELECT count(*) FROM %1").arg(written)).toLongLong();
        const Figures before = figures();
        QVERIFY_THROWS_EXCEPTION(lb::ActionError, writers()[writer].post());
        QCOMPARE(TempStore::scalar(QStringLiteral("SELECT count(*) FROM outbox")).toInt(), 0);
        QCOMPARE(TempStore::scalar(QStringLiteral("SELECT count(*) FROM %1").arg(written)).toLongLong(), rowsBefore);
        QCOMPARE(figures(), before);
    }

    // The two top-ups take ids 1 and 2. After both are marked sent and deleted, the next must
    // still be 3; a plain SQLite rowid would begin again at 1 in the emptied table. Reopening the
    // store in between shows that the count is kept in the file.
    void idsAreNeverUsedTwice()
    {
        lb::setOutboxEnabled(true);
        const auto topUp = [] { QVERIFY(lb::topUpMember(kCard, QStringLiteral("1"), QStringLiteral("1")).done); };
        topUp();
        topUp();
        TempStore::exec(QStringLiteral("UPDATE outbox SET sent = '2014-07-24 15:30:06'"));
        TempStore::exec(QStringLiteral("DELETE FROM outbox WHERE sent IS NOT NULL"));
        lb::Store::close();
        QCOMPARE(lb::Store::open(store_->storePath()), QString());
        topUp();
        QCOMPARE(TempStore::scalar(QStringLiteral("SELECT id FROM outbox")).toLongLong(), 3);
    }

    void restoredStoreGetsNewOrigin_data()
    {
        QTest::addColumn<bool>("backupHasOutbox");
        QTest::newRow("backup with the outbox") << true;
        QTest::newRow("backup from before the outbox") << false;
    }
    // Takes a backup, stages it, swaps it in for the closed store and opens the result, which must
    // then carry a new origin.
    void restoredStoreGetsNewOrigin()
    {
        QFETCH(bool, backupHasOutbox);
        const QString origin = lb::outboxOrigin();
        const QString backup = store_->home() + QStringLiteral("/backup.db");
        QCOMPARE(lb::backupStore(store_->storePath(), backup, {}), QString());
        if (!backupHasOutbox) {
            // A connection with its own name, apart from the store's. The variable ends with this
            // block, as it must before removeDatabase() is called for the name.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("backup"));
            db.setDatabaseName(backup);
            QVERIFY(db.open());
            // The temporary query ends with the statement, so it no longer holds the table when
            // the next one is dropped.
            QVERIFY(QSqlQuery(db).exec(QStringLiteral("DROP TABLE outbox_origin")));
            QVERIFY(QSqlQuery(db).exec(QStringLiteral("DROP TABLE outbox")));
            db.close();
        }
        QCOMPARE(lb::stageRestore(backup, store_->storePath(), {}), QString());
        // The store file is replaced as a whole, so the connection to it is closed first and
        // opened again on the new file.
        lb::Store::close();
        // Does nothing when the backup was left as it was and no such connection was made.
        QSqlDatabase::removeDatabase(QStringLiteral("backup"));
        QCOMPARE(lb::replaceStoreWithStaged(store_->storePath()), QString());
        QCOMPARE(lb::Store::open(store_->storePath()), QString());
        const QString restored = lb::outboxOrigin();
        QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$")).match(restored).hasMatch());
        QVERIFY(restored != origin);
        QCOMPARE(TempStore::scalar(QStringLiteral("SELECT count(*) FROM outbox_origin")).toInt(), 1);
        // The origin it had is named, so that the shop server lets it go on under its till number.
        QCOMPARE(lb::outboxOriginsBefore(), backupHasOutbox ? QStringList{origin} : QStringList());
    }

    void serverSettings_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<bool>("worldReadable");
        QTest::addColumn<QString>("read");  // the settings read, "none", or a part of the refusal
        // True wherever there is a [server] section, even one that is refused: a till with faulty
        // settings still queues its entries. Only a missing file or section leaves the outbox off.
        QTest::addColumn<bool>("queueing"); // the outbox at start
        QTest::newRow("no file") << QByteArray() << false << "none" << false;
        QTest::newRow("no section") << QByteArray("[operator]\nname=boss\n") << false << "none" << false;
        // Together with "till=99" further down, these rows fix the accepted range at 1 to 99.
        QTest::newRow("till 0") << QByteArray("[server]\nhost=shop\ntill=0\n") << false << "till（收银台号）" << true;
        QTest::newRow("till 100") << QByteArray("[server]\nhost=shop\ntill=100\n") << false << "till（收银台号）" << true;
        QTest::newRow("till x") << QByteArray("[server]\nhost=shop\ntill=x\n") << false << "till（收银台号）" << true;
        QTest::newRow("no till") << QByteArray("[server]\nhost=shop\n") << false << "till（收银台号）" << true;
        // Being readable by others is refused only because of the password; the service-only row
        // has the same permissions and is accepted.
        QTest::newRow("password, world-readable")
            << QByteArray("[server]\nhost=shop\nuser=till\npassword=secret\ntill=3\n") << true << "可被其他用户读取" << true;
        QTest::newRow("password, owner only")
            << QByteArray("[server]\nhost=shop\nport=5433\ndatabase=lbshop\nuser=till\npassword=se;cr#et\ntill=3\n") << false
            << "host=shop port=5433 database=lbshop user=till password=se;cr#et service= till=3" << true;
        // The password is every character after "=" up to the line's end.
        QTest::newRow("password with spaces, quotes, # and ;")
            << QByteArray("[server]\r\nhost=shop\r\npassword= se;cr#et \"x\" \r\ntill=3\r\n") << false
            << "host=shop port=5432 database= user= password= se;cr#et \"x\"  service= till=3" << true;
        // The two ssl settings show up in the outcome only when sslmode is given, so the rows
        // without it need not mention them.
        QTest::newRow("a checked connection")
            << QByteArray("[server]\nhost=shop\ntill=3\nsslmode=verify-full\nsslrootcert=/etc/lbpos/ca.crt\n") << false
            << "host=shop port=5432 database= user= password= service= till=3 sslmode=verify-full "
               "sslrootcert=/etc/lbpos/ca.crt"
            << true;
        QTest::newRow("an unknown sslmode")
            << QByteArray("[server]\nhost=shop\ntill=3\nsslmode=verify\n") << false << "sslmode 只能是" << true;
        // The section before [server] must be passed over, and a port that is not given reads as
        // 5432.
        QTest::newRow("service only, world-readable")
            << QByteArray("[catalogue]\nconnection=x\n[server]\nservice=lbshop\ntill=99\n") << true
            << "host= port=5432 database= user= password= service=lbshop till=99" << true;
    }
    void serverSettings()
    {
        QFETCH(QByteArray, ini);
        QFETCH(bool, worldReadable);
        QFETCH(QString, read);
        QFETCH(bool, queueing);
        // An empty text stands for having no file at all, so none is written.
        if (!ini.isEmpty())
            writeInstallIni(store_->home(), ini, worldReadable ? kWorldReadable : kOwnerOnly);
        // Brings the three possible results, no settings, settings read and settings refused, into
        // one text that a single data column can describe.
        QString outcome;
        try {
            const std::optional<lb::ServerSettings> s = lb::readServerSettings();
            outcome = !s ? QStringLiteral("none")
                         : QStringLiteral("host=%1 port=%2 database=%3 user=%4 password=%5 service=%6 till=%7")
                               .arg(s->host)
                               .arg(s->port)
                               .arg(s->database, s->user, s->password, s->service)
                               .arg(s->till);
            if (s && !s->sslmode.isEmpty())
                outcome += QStringLiteral(" sslmode=%1 sslrootcert=%2").arg(s->sslmode, s->sslrootcert);
        } catch (const lb::ActionError &e) {
            outcome = e.text();
        }
        QVERIFY2(outcome.contains(read), qPrintable(outcome));

        // Emptied so that the comparison below sees only the boxes shown by
        // enableOutboxFromSettings().
        boxes_->clear();
        lb::enableOutboxFromSettings();
        QCOMPARE(lb::outboxEnabled(), queueing);
        // Where settings were read or there are none, the outcome equals the expected text and no
        // box may appear. For a refusal the data holds only a part of the message, so the two
        // differ and exactly one box with the full message is expected.
        QCOMPARE(boxes_->shown, outcome == read ? QStringList() : QStringList{outcome});
    }

private:
    // Gives one data row per writer, so a writer added to writers() is covered without further
    // change.
    static void writerNames()
    {
        QTest::addColumn<QString>("writer");
        for (const QString &name : writers().keys())
            QTest::newRow(qPrintable(name)) << name;
    }

    // Held by pointer because one test object serves all rows: init() makes a new store for each,
    // and cleanup() destroys it.
    std::unique_ptr<TempStore> store_;
    std::unique_ptr<lbtest::ScriptedDialogs> boxes_;
};

QTEST_MAIN(OutboxTest)
#include "tst_outbox.moc"
