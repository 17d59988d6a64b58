#include "store/schema.h"

#include "core/action_error.h"
#include "core/install_settings.h"
#include "core/password_hash.h"
#include "store/outbox.h"
#include "store/summaries.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

namespace lb {
namespace {

// Kinds of values: text TEXT; number NUMERIC; counter INTEGER PRIMARY KEY AUTOINCREMENT;
// whole number INTEGER; yes/no INTEGER 1/0 (the literals true and false work);
// time text TEXT of 19 characters; date TEXT "YYYY-MM-DD".
const char *const kTables[] = {
    "CREATE TABLE IF NOT EXISTS spxx (id TEXT PRIMARY KEY NOT NULL, spmc TEXT, lbid INTEGER,"
    " dw TEXT, ggxh TEXT, sccs TEXT, sj NUMERIC, cbj NUMERIC DEFAULT 0, scjj NUMERIC DEFAULT 0,"
    " kc NUMERIC DEFAULT 0, jf INTEGER DEFAULT 1, zk INTEGER DEFAULT 1)",
    "CREATE TABLE IF NOT EXISTS spxx2 (id TEXT, lbid INTEGER, spmc TEXT, dw TEXT, ggxh TEXT,"
    " sj NUMERIC, sccs TEXT)",
    "CREATE TABLE IF NOT EXISTS posxssp (id INTEGER PRIMARY KEY AUTOINCREMENT, xsid TEXT, spid TEXT,"
    " spmc TEXT, lbid INTEGER, dj NUMERIC, dzl NUMERIC, zje NUMERIC, sl NUMERIC, zhje NUMERIC,"
    " czy TEXT, cbj NUMERIC, jf INTEGER DEFAULT 0)",
    "CREATE TABLE IF NOT EXISTS posxsd (id TEXT PRIMARY KEY NOT NULL, xsrq TEXT, czy TEXT,"
    " yfje NUMERIC, sfje NUMERIC, yhje NUMERIC, xj NUMERIC, xyk NUMERIC, czk NUMERIC, cbje NUMERIC,"
    " zffs INTEGER, djj NUMERIC, hy TEXT, hymc TEXT)",
    "CREATE TABLE IF NOT EXISTS lsxssp (xsid TEXT, spid TEXT, spmc TEXT, lbid INTEGER, dj NUMERIC,"
    " dzl NUMERIC, zje NUMERIC, sl NUMERIC, zhje NUMERIC, czy TEXT, cbj NUMERIC, xsrq TEXT)",
    "CREATE TABLE IF NOT EXISTS jbbb (czy TEXT, kbdate TEXT, jbdate TEXT, jybs NUMERIC,"
    " jyje NUMERIC, jyxj NUMERIC, jyylk NUMERIC, xsspsl NUMERIC, xsspje NUMERIC, thspsl NUMERIC,"
    " thspje NUMERIC, hycz NUMERIC, hyss NUMERIC, hyzs NUMERIC)",
    "CREATE TABLE IF NOT EXISTS czy (id INTEGER PRIMARY KEY NOT NULL, mc TEXT, zw TEXT, mm TEXT)",
    "CREATE TABLE IF NOT EXISTS prt (bt1 TEXT, bt2 TEXT, foot1 TEXT, foot2 TEXT, zk NUMERIC,"
    " jf NUMERIC, dayinji TEXT)",
    "CREATE TABLE IF NOT EXISTS hyxx (id TEXT PRIMARY KEY NOT NULL, mc TEXT, xb TEXT, jb TEXT,"
    " dh TEXT, sr TEXT, jrrq TEXT, dqrq TEXT, zt INTEGER DEFAULT 1, ye NUMERIC DEFAULT 0,"
    " jf NUMERIC DEFAULT 0, zhje NUMERIC DEFAULT 0, zje NUMERIC DEFAULT 0, mm TEXT DEFAULT '')",
    "CREATE TABLE IF NOT EXISTS hyjbxx (jbid TEXT PRIMARY KEY NOT NULL, jbmc TEXT, zkl NUMERIC)",
    "CREATE TABLE IF NOT EXISTS jfdf (hyid TEXT, hymc TEXT, jf INTEGER, ye NUMERIC, rq TEXT, czy TEXT)",
    "CREATE TABLE IF NOT EXISTS czxf (hy TEXT, hyid TEXT, hymc TEXT, hydh TEXT, je NUMERIC,"
    " ss NUMERIC, zs NUMERIC, ye NUMERIC, rq TEXT, crq TEXT, czy TEXT)",
    "CREATE TABLE IF NOT EXISTS ghsxx (ghsmc TEXT, lxr TEXT, lxdh TEXT, lxdz TEXT, bz TEXT)",
    "CREATE TABLE IF NOT EXISTS jhd (id TEXT PRIMARY KEY NOT NULL, jhrq TEXT, ghsname TEXT,"
    " yfje NUMERIC, sfje NUMERIC, yhje NUMERIC, czy TEXT, bz TEXT)",
    "CREATE TABLE IF NOT EXISTS jhsp (jhid TEXT, djlx TEXT, spid TEXT, spmc TEXT, lbid INTEGER,"
    " ggxh TEXT, dw TEXT, sj NUMERIC, dj NUMERIC, sl NUMERIC, zje NUMERIC, ghs TEXT, czy TEXT,"
    " jhrq TEXT)",
    "CREATE TABLE IF NOT EXISTS jhsp2 (spid TEXT, spmc TEXT, lbid INTEGER, ggxh TEXT, dw TEXT,"
    " sj NUMERIC, dj NUMERIC, sl NUMERIC, zje NUMERIC, ghs TEXT, czy TEXT, jhrq TEXT)",
};

// Tables kept from the ones above, and the outbox, which a store made before them (or a
// backup of one) gets built at opening: a backup without them is still a whole store.
const char *const kDerivedTables[] = {
    // Each operator's open shift, kept by the postings (store/shift_record): sums in
    // whole millionths without a declared kind, counts, the shift's first sale time.
    "CREATE TABLE IF NOT EXISTS shift_record (czy TEXT PRIMARY KEY NOT NULL, last_handover TEXT,"
    " shift_start TEXT, sale_count INTEGER, received, cash, card, stored_value, sold_lines INTEGER,"
    " sold_quantity, sold_amount, returned_lines INTEGER, returned_quantity, returned_amount,"
    " top_ups INTEGER, top_up_credited, top_up_received, top_up_bonus, beyond_range INTEGER)",
    // The entries for the shop server (store/outbox), the pending ones found by the
    // partial index; AUTOINCREMENT: an id is never used twice, even after pruning.
    "CREATE TABLE IF NOT EXISTS outbox (id INTEGER PRIMARY KEY AUTOINCREMENT, kind TEXT NOT NULL,"
    " made TEXT NOT NULL, payload TEXT NOT NULL, sent TEXT)",
    "CREATE INDEX IF NOT EXISTS outbox_pending ON outbox (id) WHERE sent IS NULL",
    // One row: the store's origin, which tells its entries from those of a restored backup.
    "CREATE TABLE IF NOT EXISTS outbox_origin (origin TEXT NOT NULL)",
    // The origins the store had before a restore gave it a new one: the shop server lets
    // the restored store send under the till number its earlier self holds.
    "CREATE TABLE IF NOT EXISTS outbox_origin_before (origin TEXT NOT NULL)",
    // One row once the store has joined a shop server: the last master-data change
    // number of the server it has applied (store/shop_join).
    "CREATE TABLE IF NOT EXISTS shop_join (last_change INTEGER NOT NULL)",
    // Sales set aside at this till (till/held_sales): what the sale showed, its lines in
    // their order; never uploaded, never counted until resumed and posted.
    "CREATE TABLE IF NOT EXISTS held_sale (id INTEGER PRIMARY KEY AUTOINCREMENT, held_at TEXT NOT NULL,"
    " czy TEXT NOT NULL, note TEXT, member_card TEXT, member_name TEXT, line_count INTEGER NOT NULL,"
    " total NUMERIC)",
    "CREATE TABLE IF NOT EXISTS held_line (held_sale INTEGER NOT NULL, line INTEGER NOT NULL, spid TEXT,"
    " spmc TEXT, lbid INTEGER, dj NUMERIC, dzl NUMERIC, zje NUMERIC, sl NUMERIC, zhje NUMERIC, cbj NUMERIC,"
    " jf INTEGER, PRIMARY KEY (held_sale, line))",
    // The receipts as printed, the latest ones (checkout/receipt_copies), and who printed
    // which again when.
    "CREATE TABLE IF NOT EXISTS receipt_copy (id INTEGER PRIMARY KEY AUTOINCREMENT, xsid TEXT NOT NULL,"
    " document BLOB NOT NULL)",
    "CREATE INDEX IF NOT EXISTS receipt_copy_xsid ON receipt_copy (xsid)",
    "CREATE TABLE IF NOT EXISTS receipt_reprint (xsid TEXT NOT NULL, czy TEXT, rq TEXT NOT NULL)",
    // Returns against a receipt (checkout/sale_returns): the return's sale number and its
    // original (with the till and store that posted it: another till's, through the shop
    // server), and what each took back of the original's lines. Uploaded as records.
    "CREATE TABLE IF NOT EXISTS sale_return (xsid TEXT PRIMARY KEY NOT NULL, original TEXT NOT NULL,"
    " original_till INTEGER NOT NULL, original_origin TEXT NOT NULL)",
    "CREATE INDEX IF NOT EXISTS sale_return_original ON sale_return (original, original_till, original_origin)",
    "CREATE TABLE IF NOT EXISTS returned_line (original TEXT NOT NULL, original_till INTEGER NOT NULL,"
    " original_origin TEXT NOT NULL, xsid TEXT NOT NULL, spid TEXT, dj NUMERIC, zje NUMERIC, dzl NUMERIC, sl NUMERIC,"
    " zhje NUMERIC)",
    "CREATE INDEX IF NOT EXISTS returned_line_original ON returned_line (original, original_till, original_origin)",
    // The shop's label-scale barcode rules (store/label_rule_table), master data; none
    // kept: the built-in rule reads the codes.
    "CREATE TABLE IF NOT EXISTS label_rule (id INTEGER PRIMARY KEY NOT NULL, prefixes TEXT NOT NULL,"
    " code_length INTEGER NOT NULL, plu_start INTEGER NOT NULL, plu_length INTEGER NOT NULL,"
    " value_start INTEGER NOT NULL, value_length INTEGER NOT NULL, value_kind TEXT NOT NULL,"
    " value_decimals INTEGER NOT NULL, check_digit INTEGER NOT NULL)",
    // The payment methods the shop named beyond cash, bank card and stored value
    // (store/payment_methods): master data, shared through the shop server.
    "CREATE TABLE IF NOT EXISTS payment_method (id INTEGER PRIMARY KEY NOT NULL, mc TEXT NOT NULL,"
    " gives_change INTEGER DEFAULT 0, may_exceed INTEGER DEFAULT 0, sort_order INTEGER DEFAULT 0,"
    " enabled INTEGER DEFAULT 1, code_prefixes TEXT DEFAULT '', code_lengths TEXT DEFAULT '')",
    // What each sale took by those methods (checkout/sale_posting), the method's name as it
    // was at the sale; a sale paid by cash, card and stored value alone has no row.
    // Uploaded as records.
    "CREATE TABLE IF NOT EXISTS sale_payment (xsid TEXT NOT NULL, method INTEGER NOT NULL, mc TEXT, amount NUMERIC)",
    "CREATE INDEX IF NOT EXISTS sale_payment_xsid ON sale_payment (xsid)",
    // Beside each jbbb row: what each of those methods took in the shift, in whole yuan
    // as the handover's other figures (shift/shift_totals). Uploaded as records.
    "CREATE TABLE IF NOT EXISTS handover_payment (czy TEXT NOT NULL, jbdate TEXT NOT NULL, method INTEGER NOT NULL,"
    " mc TEXT, amount NUMERIC)",
    // The promotions (promotions/promotion_store), master data: kind, period (days, hours
    // from..until, weekdays as bits 1..7), coverage ('products' with their codes in products
    // between commas, 'category' lbid, 'all'), who, on/off, and the kind's figures.
    "CREATE TABLE IF NOT EXISTS promotion (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL,"
    " kind TEXT NOT NULL, first_day TEXT NOT NULL, last_day TEXT NOT NULL, from_time TEXT, until_time TEXT,"
    " weekdays INTEGER NOT NULL DEFAULT 0, coverage TEXT NOT NULL, lbid INTEGER,"
    " members_only INTEGER NOT NULL DEFAULT 0, member_category TEXT, enabled INTEGER NOT NULL DEFAULT 1,"
    " price NUMERIC, unit_count INTEGER, free_count INTEGER, threshold NUMERIC, off NUMERIC,"
    " per_threshold INTEGER NOT NULL DEFAULT 0, products TEXT NOT NULL DEFAULT '')",
    // What each sold line took of a promotion, by its sale number and its place among the
    // sale's lines (1 on): units, amount, saving against the line's own price.
    // Uploaded as records; sale_line, as the shop server's line is the row's place in its entry.
    "CREATE TABLE IF NOT EXISTS promoted_line (xsid TEXT NOT NULL, sale_line INTEGER NOT NULL,"
    " promotion INTEGER NOT NULL, name TEXT NOT NULL, sl NUMERIC, zhje NUMERIC, saving NUMERIC,"
    " xsrq TEXT NOT NULL, PRIMARY KEY (xsid, sale_line, promotion))",
    "CREATE INDEX IF NOT EXISTS promoted_line_xsrq ON promoted_line (xsrq, promotion)",
};

// The lookups and time ranges the windows query by; every range compares time texts.
const char *const kIndexes[] = {
    "CREATE INDEX IF NOT EXISTS posxssp_czy ON posxssp (czy, id)",
    "CREATE INDEX IF NOT EXISTS posxsd_xsrq ON posxsd (xsrq)",
    // An operator's sales and lines from a time on, with the columns a shift handover
    // sums: the sums are read from the index alone, without the rows.
    "CREATE INDEX IF NOT EXISTS posxsd_czy_xsrq_sums ON posxsd (czy, xsrq, sfje, xj, xyk, czk)",
    "CREATE INDEX IF NOT EXISTS posxsd_hy_xsrq ON posxsd (hy, xsrq)",
    "CREATE INDEX IF NOT EXISTS posxsd_hymc_xsrq ON posxsd (hymc, xsrq)",
    "CREATE INDEX IF NOT EXISTS lsxssp_xsrq ON lsxssp (xsrq)",
    "CREATE INDEX IF NOT EXISTS lsxssp_czy_xsrq_sums ON lsxssp (czy, xsrq, sl, zhje)",
    "CREATE INDEX IF NOT EXISTS lsxssp_xsid ON lsxssp (xsid)",
    "CREATE INDEX IF NOT EXISTS lsxssp_spid_xsrq ON lsxssp (spid, xsrq)",
    "CREATE INDEX IF NOT EXISTS lsxssp_lbid_xsrq ON lsxssp (lbid, xsrq)",
    "CREATE INDEX IF NOT EXISTS jbbb_czy_jbdate ON jbbb (czy, jbdate)",
    "CREATE INDEX IF NOT EXISTS jbbb_jbdate ON jbbb (jbdate)",
    "CREATE INDEX IF NOT EXISTS czxf_czy_crq ON czxf (czy, crq)",
    "CREATE INDEX IF NOT EXISTS czxf_hyid ON czxf (hyid)",
    // Member history: a period, optionally with a card number, name or phone.
    "CREATE INDEX IF NOT EXISTS czxf_rq ON czxf (rq)",
    "CREATE INDEX IF NOT EXISTS czxf_hy_rq ON czxf (hy, rq)",
    "CREATE INDEX IF NOT EXISTS czxf_hydh_rq ON czxf (hydh, rq)",
    "CREATE INDEX IF NOT EXISTS jfdf_rq ON jfdf (rq)",
    "CREATE INDEX IF NOT EXISTS jfdf_hyid_rq ON jfdf (hyid, rq)",
    "CREATE INDEX IF NOT EXISTS jfdf_hymc_rq ON jfdf (hymc, rq)",
    // The products kept out of points or discounts.
    "CREATE INDEX IF NOT EXISTS spxx_jf ON spxx (jf)",
    "CREATE INDEX IF NOT EXISTS spxx_zk ON spxx (zk)",
    "CREATE INDEX IF NOT EXISTS hyxx_dh ON hyxx (dh)",
    "CREATE INDEX IF NOT EXISTS hyxx_mc ON hyxx (mc)",
    "CREATE INDEX IF NOT EXISTS jhsp_jhid ON jhsp (jhid)",
    "CREATE INDEX IF NOT EXISTS jhsp_spid ON jhsp (spid)",
    "CREATE INDEX IF NOT EXISTS jhd_jhrq ON jhd (jhrq)",
    "CREATE INDEX IF NOT EXISTS jhsp_jhrq ON jhsp (jhrq)",
    "CREATE INDEX IF NOT EXISTS czy_mc ON czy (mc)",
    // Only the few products still waiting for their name from the catalogue server.
    "CREATE INDEX IF NOT EXISTS spxx_placeholder ON spxx (id) WHERE spmc = '商品'",
};

// Indexes that wider ones above replaced; a store made before loses them at its next start.
const char *const kRetiredIndexes[] = {
    "DROP INDEX IF EXISTS posxsd_czy_xsrq",
    "DROP INDEX IF EXISTS lsxssp_czy_xsrq",
};

// "CREATE INDEX IF NOT EXISTS name ON table (...)": the index's name, then its table's.
QStringList indexNameAndTable(const char *sql)
{
    const QStringList words = QString::fromUtf8(sql).split(u' ');
    return {words.value(5), words.value(7)};
}

bool hasObject(const QSqlDatabase &db, const QString &type, const QString &name)
{
    QSqlQuery query(db);
    query.prepare(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = ? AND name = ?"));
    query.addBindValue(type);
    query.addBindValue(name);
    return query.exec() && query.next() && query.value(0).toInt() > 0;
}

// The rows a missing index reads, as the progress counts them.
qint64 indexRows(const QSqlDatabase &db, const char *sql)
{
    const QStringList nameAndTable = indexNameAndTable(sql);
    if (hasObject(db, QStringLiteral("index"), nameAndTable[0]) || !hasObject(db, QStringLiteral("table"), nameAndTable[1]))
        return 0;
    QSqlQuery query(db);
    return query.exec(QStringLiteral("SELECT COALESCE(MAX(rowid), 0) FROM %1").arg(nameAndTable[1])) && query.next()
               ? query.value(0).toLongLong()
               : 0;
}

bool execute(QSqlQuery &query, const QString &sql, QSqlError &error)
{
    if (query.exec(sql))
        return true;
    error = query.lastError();
    return false;
}

// The one prt row (its four texts not set) and the default operator of the installation.
QSqlError writeFirstRows(QSqlQuery &query)
{
    QSqlError error;
    if (!execute(query,
                 QStringLiteral("INSERT INTO prt (bt1, bt2, foot1, foot2, zk, jf, dayinji)"
                                " VALUES (NULL, NULL, NULL, NULL, 1, 1, '')"),
                 error))
        return error;
    const InstallSettings install = readInstallSettings();
    QString hash;
    try {
        hash = makePasswordHash(install.defaultOperatorPassword);
    } catch (const ActionError &e) {
        return QSqlError(e.text(), QString(), QSqlError::UnknownError);
    }
    if (!query.prepare(QStringLiteral("INSERT INTO czy (id, mc, zw, mm) VALUES (1, ?, ?, ?)")))
        return query.lastError();
    query.addBindValue(install.defaultOperatorName);
    query.addBindValue(QStringLiteral("管理员"));
    query.addBindValue(hash);
    return query.exec() ? QSqlError() : query.lastError();
}

} // namespace

QSqlError prepareStore(QSqlDatabase &db, const StoreProgress &progress)
{
    QSqlQuery query(db);
    QSqlError error;
    // A file that is not a database fails here already.
    if (!execute(query, QStringLiteral("PRAGMA journal_mode=WAL"), error)
        || !execute(query, QStringLiteral("PRAGMA foreign_keys=OFF"), error)
        || !execute(query, QStringLiteral("BEGIN IMMEDIATE"), error))
        return error;
    // A store without its tables (a first start, one cut short before its transaction
    // landed, an empty file) is made whole here, first rows included.
    bool fresh = false;
    if (execute(query, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'czy'"), error)) {
        fresh = query.next() && query.value(0).toInt() == 0;
        query.finish();
    }
    for (const char *sql : kTables)
        if (!error.isValid())
            execute(query, QString::fromLatin1(sql), error);
    for (const char *sql : kDerivedTables)
        if (!error.isValid())
            execute(query, QString::fromLatin1(sql), error);
    if (!error.isValid())
        error = makeMissingOutboxOrigin(db);
    // The long part of opening an older store, counted in rows read, for its progress.
    const SummaryList summariesMissing = summariesToBuild(db);
    QList<qint64> indexWork;
    qint64 total = summaryBuildRows(db, summariesMissing);
    for (const char *sql : kIndexes)
        total += indexWork.emplaceBack(indexRows(db, sql));
    for (const QString &sql : summaryTableStatements())
        if (!error.isValid())
            execute(query, sql, error);
    // Indexes are made on existing stores too: a store from before an index gets it here.
    qint64 done = 0;
    for (qsizetype i = 0; i < indexWork.size() && !error.isValid(); ++i) {
        execute(query, QString::fromUtf8(kIndexes[i]), error);
        if (indexWork[i] > 0 && progress)
            progress(done += indexWork[i], total);
    }
    for (const char *sql : kRetiredIndexes)
        if (!error.isValid())
            execute(query, QString::fromLatin1(sql), error);
    if (!error.isValid() && !summariesMissing.isEmpty())
        error = buildSummaries(db, summariesMissing, progress, done, total);
    if (!error.isValid() && fresh)
        error = writeFirstRows(query);
    QSqlQuery end(db);
    if (!error.isValid() && !end.exec(QStringLiteral("COMMIT")))
        error = end.lastError();
    if (error.isValid())
        end.exec(QStringLiteral("ROLLBACK"));
    return error;
}

bool storeIsCurrent(const QSqlDatabase &db)
{
    for (const char *sql : kIndexes)
        if (!hasObject(db, QStringLiteral("index"), indexNameAndTable(sql)[0]))
            return false;
    return summariesToBuild(db).isEmpty();
}

QStringList storeTableNames()
{
    const QString prefix = QStringLiteral("CREATE TABLE IF NOT EXISTS ");
    QStringList names;
    for (const char *sql : kTables) {
        const QString statement = QString::fromLatin1(sql);
        names << statement.mid(prefix.size(), statement.indexOf(u' ', prefix.size()) - prefix.size());
    }
    return names;
}

} // namespace lb
