/*
 * Runs the back office's writes of master data against a real PostgreSQL server and a temporary
 * store, then compares the two. init() fills the store, copies its master tables to a new shop
 * database, marks the store as joined and only then installs the gate that takes writes to the
 * server first, so a test begins with both sides equal. writes() holds the named writers that
 * several tests share: they must succeed on a joined till and be refused when the server is
 * stopped or the store has not joined. localMaster() and serverMaster() give both sides as texts
 * of one form, and differences() names the rows found on one side only. The other tests cover
 * clashes with another till, locks shared with an upload, a long import, and selling, which goes
 * on without the server.
 */
#include "master_tills.h"
#include "support/outbox_entries.h"
#include "support/pg_server.h"
#include "support/scripted_dialogs.h"
#include "support/temp_store.h"

#include "catalogue/new_product.h"
#include "checkout/sale_posting.h"
#include "core/action_error.h"
#include "core/clock.h"
#include "core/session.h"
#include "import/column_mapping.h"
#include "import/csv_rows.h"
#include "import/import_run.h"
#include "import/import_table.h"
#include "import/table_file.h"
#include "members/category_list.h"
#include "members/member_register.h"
#include "members/points_rate.h"
#include "products/product_changes.h"
#include "products/product_import.h"
#include "products/product_list_model.h"
#include "products/product_maintenance_tab.h"
#include "promotions/promotion_import.h"
#include "reports/report_columns.h"
#include "reports/reports_window.h"
#include "reports/shop_report_queries.h"
#include "reports/shop_report_source.h"
#include "settings/operator_accounts.h"
#include "settings/print_settings.h"
#include "settings/store_discount.h"
#include "shop_server/server_first_writes.h"
#include "shop_server/window_server.h"
#include "stock/stock_posting.h"
#include "store/label_rule_table.h"
#include "store/outbox.h"
#include "store/payment_methods.h"
#include "store/server_entry.h"
#include "store/store.h"
#include "suppliers/supplier_register.h"
#include "till/sale.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTabWidget>
#include <QThread>
#include <QtTest>

#include <functional>

#include <libpq-fe.h>

using namespace lbtest;

namespace {

// Both refusals are compared word for word. Some writers put 修改未保存： in front, so the tests accept
// the text with and without it.
const QString kUnreachable = QStringLiteral("商店服务器未连接，不能修改商品资料。");
const QString kNotJoined = QStringLiteral("本机还没有加入商店服务器，不能修改商品资料。");
// Seeding and comparing both go through this list: a master table left out of it would be neither
// copied to the server nor checked.
const QStringList kMasterTables{"spxx", "hyxx",       "hyjbxx",         "ghsxx",    "czy",
                                "prt",  "label_rule", "payment_method", "promotion"};

// Gives a value the text the server's ::text gives, so that rows can be compared as strings. A
// null becomes the word NULL, as coalesce() does in serverMaster(), and a double goes through
// Decimal, so 2.5 reads "2.5".
QString localText(const QVariant &value)
{
    if (value.isNull())
        return QStringLiteral("NULL");
    return value.typeId() == QMetaType::Double ? lb::Decimal::fromVariant(value).toPlainText() : value.toString();
}

// Without the counted columns, what is left are the columns that must agree even after sales and
// stock documents. Those postings change figures such as kc in the store at once, while the server
// gets them later as effects of an entry. The lookup must succeed, so a name passed here has to be
// one that findMasterTable() knows.
QStringList columnsOf(const QString &table, bool withCounted)
{
    QStringList columns = lb::findMasterTable(table)->columns;
    if (!withCounted)
        for (const QString &counted : lb::findMasterTable(table)->counted)
            columns.removeAll(counted);
    return columns;
}

// The master tables of the store, each row as its columns' texts, sorted.
QStringList localMaster(bool withCounted = true)
{
    QStringList all;
    for (const QString &table : kMasterTables) {
        const QStringList columns = columnsOf(table, withCounted);
        QSqlQuery query = lb::Store::run(QStringLiteral("SELECT %1 FROM %2").arg(columns.join(u','), table));
        QStringList rows;
        while (query.next()) {
            QStringList values;
            for (int i = 0; i < columns.size(); ++i)
                values << localText(query.value(i));
            // The table's name in front keeps equal rows of two tables apart and tells in a
            // failure message where a row belongs.
            rows << table + u':' + values.join(u'|');
        }
        // Sorted here, by one rule for both sides: the query asks for no order, and two databases
        // may collate text differently.
        rows.sort();
        all += rows;
    }
    return all;
}

// Compares by membership, so order does not matter and a repeated row counts as one. A changed row
// shows up twice, once as "only here" with its old or new text and once as "only there" with the
// other.
QStringList differences(const QStringList &a, const QStringList &b)
{
    QStringList differ;
    for (const QString &row : a)
        if (!b.contains(row))
            differ << QStringLiteral("only here: ") + row;
    for (const QString &row : b)
        if (!a.contains(row))
            differ << QStringLiteral("only there: ") + row;
    return differ;
}

// An empty result means the write went through. Only ActionError counts as a refusal; an exception
// of another type passes on and fails the test.
QString refusalOf(const std::function<void()> &write)
{
    try {
        write();
    } catch (const lb::ActionError &e) {
        return e.text();
    }
    return QString();
}

// Suppliers are edited and deleted by rowid. It is looked up when the writer runs, because init()
// makes a new store for each test.
QVariant supplierRow(const QString &name)
{
    return TempStore::scalar(QStringLiteral("SELECT rowid FROM ghsxx WHERE ghsmc = ?"), {name});
}

// An import of the given CSV text into `table`, existing rows updated.
void importRows(const lb::ImportTable &table, const QString &home, const QByteArray &csv,
                const lb::ImportProgress &progress = {})
{
    const QString path = home + QStringLiteral("/rows.csv");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(csv);
    // Closed before the import opens the path itself: QFile buffers what is written, so until then
    // the text may not be in the file.
    file.close();
    lb::ImportRequest request;
    request.path = path;
    request.table = &table;
    request.format = lb::detectCsvFormat(lb::fileHead(path));
    // A preview of no rows is enough for the header, from which the mapping is guessed. The first
    // line of the CSV must therefore use headings that guessMapping() can match to the table's
    // fields.
    request.mapping = lb::guessMapping(lb::readPreview(path, request.format, 0).header, request.table->fields);
    request.existing = lb::ExistingRows::Update;
    const lb::ImportOutcome outcome = lb::importFile(request, progress);
    // A failed check here is recorded but returns from this helper only. Refused rows are caught
    // here, while an ActionError passes through to refusalOf().
    QVERIFY(outcome.refused.isEmpty());
}

// The back office's writers of master data, each through its own code.
const std::map<QString, std::function<void(const QString &home)>> &writes()
{
    // The keys serve as data row names and are passed to at() by other tests, so a renamed writer
    // must be renamed there too. The map runs in key order, not in the order written here. The
    // writers count on the rows that init() adds and take nothing from the test but the home
    // directory.
    static const std::map<QString, std::function<void(const QString &)>> all{
        {"商品管理: names and prices",
         [](const QString &) {
             lb::ProductChanges changes;
             // The last argument is the value the edit started from. It has to match what init()
             // stored, 可乐 for A and 2.5 for B, or the write is refused as made on a row changed
             // meanwhile.
             changes.set("A", "spmc", lb::productCellValue("spmc", "百事可乐"), "可乐");
             changes.set("B", "sj", lb::productCellValue("sj", "4.75"), 2.5);
             changes.write();
         }},
        {"商品管理: a code changed",
         [](const QString &) {
             lb::ProductChanges changes;
             changes.set("A", "id", lb::productCellValue("id", "A2"), "A");
             changes.write();
         }},
        {"商品管理: two codes swapped and one deleted",
         [](const QString &) {
             lb::ProductChanges changes;
             // Each new code is still in use by the other product when the write begins, so
             // changing them one after the other would meet a duplicate key. C is deleted in the
             // same write.
             changes.set("A", "id", lb::productCellValue("id", "B"), "A");
             changes.set("B", "id", lb::productCellValue("id", "A"), "B");
             changes.write({"C"});
         }},
        {"a new product at the till",
         [](const QString &) {
             lb::NewProduct product;
             product.code = "N1";
             product.name = "新品";
             product.priceText = "5.5";
             product.costText = "3";
             product.openingStockText = "10";
             lb::storeNewProduct(product, "XS1", false);
         }},
        {"an import that sets stock and adds a product",
         [](const QString &home) {
             // A exists and gets stock 77, D is new. This is a master write that sets the counted
             // column kc outright, so the figure itself has to reach the server.
             importRows(lb::productImportTable(), home, "id,spmc,sj,kc\nA,可乐,3,77\nD,新货,1.25,5\n");
         }},
        {"a promotions import",
         [](const QString &home) {
             // One row for each kind, with the cells the kind does not use left empty: the special
             // price names product A and has no count, the three for ten covers all products and
             // names none.
             importRows(lb::promotionImportTable(), home,
                        "名称,类型,开始日期,结束日期,范围,商品编号,价格,件数\n"
                        "可乐特价,特价,2027-01-04,2027-01-10,指定商品,A,2.5,\n"
                        "三件十元,N件M元,2027-01-04,2027-01-10,全部商品,,10,3\n");
         }},
        {"a member registered",
         [](const QString &) {
             lb::NewMemberInput member;
             member.card = "0002";
             member.name = "王五";
             member.sex = "男";
             member.category = "金卡";
             member.phone = "138";
             member.points = "0";
             member.expiry = lb::kDefaultExpiry;
             // addMember() returns its refusal as text. Throwing it as an ActionError lets
             // refusalOf() see it like the refusals of the writers that throw.
             if (const QString refusal = lb::addMember(member); !refusal.isEmpty())
                 throw lb::ActionError(refusal);
         }},
        {"a member edited and another deleted",
         [](const QString &) {
             lb::saveMemberEdit({"0001", "张三丰", "男", "139", "金卡", "", QDate(), lb::kDefaultExpiry});
             lb::deleteMember("0009");
         }},
        {"a member category",
         [](const QString &) {
             lb::CategoryList categories;
             categories.open();
             if (const QString refusal = categories.add("银卡", "0.95"); !refusal.isEmpty())
                 throw lb::ActionError(refusal);
             // Either step can refuse, the adding to the list or the writing of what is pending,
             // so both results are checked.
             if (const QString refusal = categories.writePending(); !refusal.isEmpty())
                 throw lb::ActionError(refusal);
         }},
        {"a supplier added",
         [](const QString &) {
             lb::addSupplier({"供货商乙", "赵六", "", "", ""});
         }},
        {"payment methods: one added, one switched off",
         [](const QString &) {
             QList<lb::PaymentMethod> methods = lb::readPaymentMethods();
             methods.first().enabled = false;
             // The list is saved as a whole, so the seeded method is read first and kept in it.
             // The new one carries id 0, which no stored method here has; the seeded one is 1.
             methods << lb::PaymentMethod{0, "微信", false, false, 1, true, {"10-15", "18"}};
             if (const QString refusal = lb::savePaymentMethods(methods); !refusal.isEmpty())
                 throw lb::ActionError(refusal);
         }},
        {"a payment method removed",
         [](const QString &) {
             // An empty list leaves no methods, which removes the one that init() added.
             if (const QString refusal = lb::savePaymentMethods({}); !refusal.isEmpty())
                 throw lb::ActionError(refusal);
         }},
        {"a supplier renamed",
         [](const QString &) {
             lb::writeSupplier(supplierRow("供货商甲"), {"供货商丙", "李四", "", "", "改名"});
         }},
        {"a supplier deleted", [](const QString &) { lb::deleteSupplier(supplierRow("供货商甲")); }},
        {"an operator", [](const QString &) { lb::addOperatorAccount("收银员9", "收银员", "9"); }},
        {"the receipt texts",
         [](const QString &) {
             // The device's own settings are handed back as read, so only the texts change.
             lb::savePrintSettings(lb::readDeviceSettings(), {"本店", "欢迎", "谢谢", ""});
         }},
        {"the store-wide discount", [](const QString &) { lb::saveStoreDiscount(*lb::Decimal::parse(u"0.85")); }},
        {"a label rule added",
         [](const QString &) {
             lb::LabelRule rule;
             rule.prefixes = {20, 21};
             rule.value = lb::LabelRule::Value::Weight;
             rule.valueDecimals = 3;
             rule.checkDigit = true;
             lb::addLabelRule(rule);
         }},
        {"a label rule changed and another deleted",
         [](const QString &) {
             // Changes the first rule read and deletes the seeded rule 2, so that one writer sends
             // both an update and a delete.
             lb::LabelRule rule = lb::readLabelRules().at(0);
             rule.prefixes = {25, 26};
             rule.codeLength = 18;
             lb::changeLabelRule(rule);
             lb::deleteLabelRule(2);
         }},
        {"the points rate",
         [](const QString &) {
             if (const QString refusal = lb::savePointsRate("2"); !refusal.isEmpty())
                 throw lb::ActionError(refusal);
         }},
    };
    return all;
}

} // namespace

// One PostgreSQL server runs for the whole class, while the shop database, the store and the gate
// are made anew for each test and each data row. A test may therefore stop the server or leave
// rows behind.
class ServerFirstWritesTest : public QObject {
    Q_OBJECT

private:
    PgServer server_;
    lb::ServerSettings settings_;
    std::unique_ptr<TempStore> store_;

    // The first column of the first row. With no rows it is an empty string, which toInt() turns
    // into 0.
    QString figure(const QString &sql) { return server_.shopRows(sql).value(0).value(0); }

    // The server's master tables as localMaster() shows the store's.
    QStringList serverMaster(bool withCounted = true)
    {
        QStringList all;
        for (const QString &table : kMasterTables) {
            QStringList texts;
            // The counterpart of localText(): the cast and the coalesce give the same text for
            // equal values, and NULL for a null.
            for (const QString &column : columnsOf(table, withCounted))
                texts << QStringLiteral("coalesce(%1::text, 'NULL')").arg(column);
            QStringList rows;
            for (const QStringList &row : server_.shopRows(QStringLiteral("SELECT %1 FROM %2").arg(texts.join(u','), table)))
                rows << table + u':' + row.join(u'|');
            rows.sort();
            all += rows;
        }
        return all;
    }

    // The server holds the shop's master data as this store does: the store has joined.
    void seedServer()
    {
        for (const QString &table : kMasterTables) {
            const QStringList columns = lb::findMasterTable(table)->columns;
            QSqlQuery query = lb::Store::run(QStringLiteral("SELECT %1 FROM %2").arg(columns.join(u','), table));
            QJsonArray rows;
            while (query.next()) {
                QJsonObject row{{"lb_one", 1}};
                // Nulls are sorted out before localText(), so they arrive as SQL NULL and not as
                // the word NULL.
                for (int i = 0; i < columns.size(); ++i)
                    row.insert(columns.at(i),
                               query.value(i).isNull() ? QJsonValue() : QJsonValue(localText(query.value(i))));
                rows << row;
            }
            const QString all = columns.join(u',');
            // All rows of a table travel as one JSON parameter. json_populate_recordset() reads
            // each text by the type of its column, so numbers can be sent as strings.
            server_.shopExec(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM json_populate_recordset(NULL::%1, ?::json)")
                                 .arg(table, all),
                             {QString::fromUtf8(QJsonDocument(rows).toJson(QJsonDocument::Compact))});
        }
    }

    // Counts the tills' sessions that hold a transaction open while doing nothing, including those
    // in which a statement has failed. They are told by application_name, so the test's own
    // sessions do not count. After a write, saved or refused, the result must be 0, or its locks
    // would keep other tills waiting.
    int tillTransactionsOpen()
    {
        return figure("SELECT count(*) FROM pg_stat_activity WHERE state LIKE 'idle in transaction%'"
                      " AND application_name LIKE 'lbpos till%'")
            .toInt();
    }

    static void addSaleLine(const QString &product, const QString &quantity)
    {
        // The empty xsid puts the line in the sale under way. The amount stays 2 whatever the
        // quantity, since the tests that use this look at stock and not at money.
        TempStore::exec(QStringLiteral("INSERT INTO posxssp (xsid, spid, spmc, lbid, dj, dzl, zje, sl, zhje, czy, cbj, jf)"
                                       " VALUES ('', ?, '货', 1, 2, 1, 2, ?, 2, ?, 1, 1)"),
                        {product, lb::Decimal::parseOrZero(quantity).toVariant(), lb::session().currentOperator});
    }

    static void postSale()
    {
        lb::Sale sale;
        sale.reload(true);
        lb::postSale(sale, {sale.totalText(), sale.totalText(), "0", "0", "0", "0"});
    }

private slots:
    void initTestCase() { QVERIFY2(server_.start(), qPrintable(server_.error())); }

    void init()
    {
        lb::Clock::useSystem();
        // An earlier test may have left the server stopped.
        server_.restart();
        settings_ = server_.createShopDatabase();
        store_ = std::make_unique<TempStore>();
        lb::setOutboxEnabled(true);
        setOutboxOrigin();
        lb::session().currentOperator = QStringLiteral("收银员1");
        TempStore::addProduct("A", "可乐", "3");
        TempStore::addProduct("B", "雪碧", "2.5", true, true, "1.2");
        TempStore::addProduct("C", "芬达", "2");
        TempStore::addMemberCategory("金卡", "0.9");
        TempStore::addMember("0001", "张三", "139", "金卡", "50");
        TempStore::addMember("0009", "李九", "137", "金卡", "0");
        TempStore::exec("INSERT INTO ghsxx (ghsmc, lxr) VALUES ('供货商甲', '李四')");
        TempStore::exec("INSERT INTO label_rule VALUES (1, '23', 13, 3, 4, 7, 5, 'price', 2, 0),"
                        " (2, '24', 13, 3, 5, 8, 5, 'weight', 3, 1)");
        TempStore::exec("INSERT INTO payment_method (id, mc, sort_order) VALUES (1, '代金券', 2)");
        // Copied once all rows are in and before the gate is installed. Until then the rows above
        // go to the store alone, and the copy makes both sides equal.
        seedServer();
        // This row is what makes the store count as joined; without it the gate refuses master
        // writes.
        TempStore::exec("INSERT INTO shop_join (last_change) VALUES (0)");
        lb::setWindowServer(std::make_unique<lb::WindowServer>(settings_, quickUploadTimings()));
        lb::installServerFirstWrites();
    }

    void cleanup()
    {
        // Undone in the reverse order of init(): the gate goes before the server it writes
        // through, and both before the store.
        lb::removeMasterWriteGate();
        lb::setWindowServer(nullptr);
        lb::setOutboxEnabled(false);
        store_.reset();
    }

    void writesReachTheServer_data()
    {
        QTest::addColumn<QString>("write");
        // Only the name goes into the data row; the test finds the writer in writes() by it.
        for (const auto &[name, write] : writes())
            QTest::newRow(qPrintable(name)) << name;
    }

    // While the server is hung, the call a person waits on lets the window's events run:
    // the longest pause of a 10 ms timer stays far below the call's deadline.
    void theWindowAnswersWhileTheServerHangs_data()
    {
        QTest::addColumn<bool>("wholeShopPage"); // else a master write
        QTest::newRow("a master write") << false;
        QTest::newRow("a whole-shop page") << true;
    }
    void theWindowAnswersWhileTheServerHangs()
    {
        QFETCH(bool, wholeShopPage);
        // Checked before the pause, so that the refusal below comes from the hang and not from a
        // server that was never reached.
        QVERIFY(lb::windowServer()->reachable());
        QElapsedTimer clock;
        clock.start();
        qint64 last = 0, longest = 0;
        QTimer tick;
        tick.setInterval(10);
        connect(&tick, &QTimer::timeout, [&] {
            // The gap since the tick before. While the event loop is blocked no tick comes, and
            // the first one afterwards records the whole gap.
            longest = std::max(longest, clock.elapsed() - last);
            last = clock.elapsed();
        });
        server_.pause();
        // The clock has run since before the pause, so the first gap also contains the time
        // pause() took.
        tick.start();
        const QString refused = refusalOf([&] {
            if (wholeShopPage) {
                const QDateTime now = QDateTime::currentDateTime();
                lb::QueryModel model(lb::wholeShopColumns(lb::salesJournalColumns()));
                model.load(std::make_shared<lb::ShopReportSource>(
                    lb::shopSalesJournalQuery({now.addDays(-1), now}, QString(), QString())));
            } else {
                lb::ProductChanges changes;
                changes.set("B", "sj", lb::productCellValue("sj", "26"), 2.5);
                changes.write();
            }
        });
        const qint64 waited = clock.elapsed();
        // The time after the last tick counts too. Without this, a window blocked to the very end
        // would go unseen: with no tick in a wait of 2000 ms, longest would stay 0 instead of
        // becoming 2000 and failing the check against 1000.
        longest = std::max(longest, waited - last);
        tick.stop();
        server_.resume();
        qInfo("waited %lld ms, the longest pause of the window's events %lld ms", waited, longest);
        QVERIFY2(refused.contains(QStringLiteral("商店服务器未连接")), qPrintable(refused));
        QVERIFY(waited >= 1500); // the call's deadline passed
        QVERIFY(longest < waited / 2);
        QCOMPARE(TempStore::number("SELECT sj FROM spxx WHERE id = 'B'").toPlainText(), QStringLiteral("2.5"));
    }

    // A transaction queues an entry only when it says it is a posting: a forgotten
    // declaration is refused rather than counting its figures twice.
    void anEntryOutsideADeclaredPostingIsRefused()
    {
        const QString refused = refusalOf([] {
            // Opened without being declared a posting. The stock change before the entry must be
            // undone together with it.
            lb::Transaction transaction;
            TempStore::exec("UPDATE spxx SET kc = kc - 1 WHERE id = 'A'");
            lb::ServerEntry entry(QStringLiteral("sale"));
            entry.queue();
            transaction.commit();
        });
        QVERIFY2(refused.contains(QStringLiteral("未声明为过账")), qPrintable(refused));
        QCOMPARE(pendingEntries(), 0);
        // Had the decrement been kept on one side only, the two figures would differ by 1.
        QCOMPARE(figure("SELECT kc FROM spxx WHERE id = 'A'"),
                 TempStore::scalar("SELECT kc FROM spxx WHERE id = 'A'").toString());
    }

    // Another till changed the row since this one read it: the edit is refused, nothing is
    // lost on either side. A change of other columns only does not stand in the way.
    void aRowChangedElsewhereSinceReadIsRefused_data()
    {
        QTest::addColumn<QString>("otherTill");
        QTest::addColumn<QString>("refusal"); // empty: saved
        QTest::addColumn<QString>("serverPrice");
        // The other till changed the very column edited here: this till read 2.5, the server now
        // has 28, and 28 must stay.
        QTest::newRow("the same price, on the server")
            << "UPDATE spxx SET sj = 28 WHERE id = 'B'"
            << "编码为“B”的商品已被其他收银台修改，数据没有保存。请重新查询，再修改一次。"
            << "28";
        // The other till changed only the name, so the new price 26 is saved beside it.
        QTest::newRow("the name only, on the server") << "UPDATE spxx SET spmc = '雪碧2' WHERE id = 'B'"
                                                      << ""
                                                      << "26";
    }
    void aRowChangedElsewhereSinceReadIsRefused()
    {
        QFETCH(QString, otherTill);
        QFETCH(QString, refusal);
        QFETCH(QString, serverPrice);
        // Changes the server alone. The store still holds 2.5, so the conflict can be found only
        // by comparing the value read with the server's row.
        server_.shopExec(otherTill);
        const QString refused = refusalOf([] {
            lb::ProductChanges changes;
            changes.set("B", "sj", lb::productCellValue("sj", "26"), 2.5);
            changes.write();
        });
        QCOMPARE(refused, refusal.isEmpty() ? QString() : QStringLiteral("修改未保存：") + refusal);
        // Through Decimal, so that trailing zeros in the column's text make no difference.
        QCOMPARE(lb::Decimal::parseOrZero(figure("SELECT sj FROM spxx WHERE id = 'B'")).toPlainText(), serverPrice);
        QCOMPARE(TempStore::number("SELECT sj FROM spxx WHERE id = 'B'").toPlainText(), refusal.isEmpty() ? "26" : "2.5");
        QCOMPARE(tillTransactionsOpen(), 0);
    }

    // The edit is held on the value the list read: a pull that brought another till's
    // price meanwhile makes it refused, never silently overwritten.
    void aHeldEditOfARowPulledMeanwhileIsRefused()
    {
        lb::ProductListModel products;
        products.search("B");
        // Column 3 is the price. The model holds the edit together with the 2.5 that the search
        // read.
        QVERIFY(products.setData(products.index(0, 3), QStringLiteral("26")));
        server_.shopExec("UPDATE spxx SET sj = 28 WHERE id = 'B'");
        // Now the store and the server agree on 28, so comparing those two would find no conflict.
        // Only the 2.5 held with the edit shows that the row has changed.
        tillExec(store_->storePath(), "UPDATE spxx SET sj = 28 WHERE id = 'B'"); // as the pull writes it
        const QString refused = refusalOf([&] { products.changes().write(); });
        QCOMPARE(refused, QStringLiteral("修改未保存：商品 B 在您修改期间已被改动，数据没有保存。请重新查询，再修改一次。"));
        QCOMPARE(figure("SELECT sj FROM spxx WHERE id = 'B'"), QStringLiteral("28"));
        QCOMPARE(TempStore::number("SELECT sj FROM spxx WHERE id = 'B'").toPlainText(), QStringLiteral("28"));
        QVERIFY(!products.changes().isEmpty()); // held as they were
    }

    void writesReachTheServer()
    {
        QFETCH(QString, write);
        const QStringList before = localMaster();
        const QString refusal = refusalOf([&] { writes().at(write)(store_->home()); });
        QVERIFY2(refusal.isEmpty(), qPrintable(refusal));
        // Guards against a writer that does nothing: two unchanged sides would compare as equal as
        // well.
        QVERIFY(localMaster() != before);
        // Compared with the counted columns, because the import and the new product set stock as
        // part of a master write.
        QCOMPARE(differences(localMaster(), serverMaster()), QStringList());
        QCOMPARE(tillTransactionsOpen(), 0);
    }

    // Another till took the code first: the server refuses, naming it, and nothing is kept.
    void aKeyAnotherTillTookIsRefused()
    {
        // These rows are put on the server only. The store knows nothing of them, so the clash
        // comes to light when the write reaches the server.
        server_.shopExec("INSERT INTO spxx (id, spmc) VALUES ('N1', '别的收银台的')");
        server_.shopExec("INSERT INTO ghsxx (ghsmc) VALUES ('供货商丙')");
        const QStringList before = localMaster();
        QCOMPARE(refusalOf([&] { writes().at("a new product at the till")(store_->home()); }),
                 QStringLiteral("商店服务器上已有编码为“N1”的商品（可能是别的收银台刚加上的），数据没有保存。"));
        QCOMPARE(refusalOf([&] { writes().at("a supplier renamed")(store_->home()); }),
                 QStringLiteral("商店服务器上已有名称为“供货商丙”的供货商（可能是别的收银台刚加上的），数据没有保存。"));
        // The store has rules 1 and 2, so its new rule takes 3, the number that is already used on
        // the server.
        server_.shopExec("INSERT INTO label_rule VALUES (3, '27', 13, 3, 5, 8, 5, 'price', 2, 0)");
        QCOMPARE(refusalOf([&] { writes().at("a label rule added")(store_->home()); }),
                 QStringLiteral("商店服务器上已有编号为“3”的条码规则（可能是别的收银台刚加上的），数据没有保存。"));
        QCOMPARE(localMaster(), before);
        // The refused new product must not leave a line in the sale under way either.
        QCOMPARE(TempStore::scalar("SELECT count(*) FROM posxssp").toInt(), 0);
        QCOMPARE(figure("SELECT spmc FROM spxx WHERE id = 'N1'"), QStringLiteral("别的收银台的"));
        // The refused rename leaves the supplier under its old name on the server.
        QCOMPARE(figure("SELECT count(*) FROM ghsxx WHERE ghsmc = '供货商甲'"), QStringLiteral("1"));
    }

    void aSaleAndAStockDocumentSendNoCountedFigures()
    {
        // Figures unlike the store's, so that a counted figure sent up by mistake would overwrite
        // them and be seen.
        server_.shopExec("UPDATE spxx SET kc = 100");
        server_.shopExec("UPDATE hyxx SET zhje = 500");
        // A PostgreSQL sequence does not step back on a rollback, so an unchanged value later also
        // rules out a change that was numbered and then undone.
        const qint64 changeBefore = figure("SELECT last_value FROM lb_change_seq").toLongLong();
        addSaleLine("A", "2");
        postSale();
        // The store counts at once: 0 - 2 = -2. Stock may go below zero.
        QCOMPARE(TempStore::scalar("SELECT kc FROM spxx WHERE id = 'A'").toInt(), -2);
        // Nothing went up: the sale's figures travel as its entry's effects.
        QCOMPARE(figure("SELECT last_value FROM lb_change_seq").toLongLong(), changeBefore);
        QCOMPARE(figure("SELECT kc::text FROM spxx WHERE id = 'A'"), QStringLiteral("100"));

        TempStore::exec("INSERT INTO jhsp2 (spid, spmc, lbid, dj, sl, zje) VALUES ('B', '雪碧', 1, 2, 10, 20)");
        lb::postStockDocument({"进货", "供货商甲", "20", "20", ""});
        // Ten bought at 2: stock 0 + 10 = 10, and both cost figures become 2.
        QCOMPARE(TempStore::rows("SELECT kc, cbj, scjj FROM spxx WHERE id = 'B'"), QStringList{"kc=10 cbj=2 scjj=2"});
        // The two cost figures are sent as values, but kc keeps the server's 100, because the ten
        // received belong to the document's entry.
        QCOMPARE(server_.shopRows("SELECT kc::text, cbj::text, scjj::text FROM spxx WHERE id = 'B'"),
                 (QList<QStringList>{{"100", "2", "2"}}));
        // Compared without the counted columns: kc differs on purpose here, -2 against 100 for A.
        QCOMPARE(differences(localMaster(false), serverMaster(false)), QStringList());

        // Selling needs no server.
        server_.stop();
        addSaleLine("C", "1");
        QCOMPARE(refusalOf(postSale), QString());
        QCOMPARE(TempStore::scalar("SELECT kc FROM spxx WHERE id = 'C'").toInt(), -1);
    }

    void aStoppedServerRefusesEveryWriteAndNothingIsWritten()
    {
        const QStringList local = localMaster();
        // Read before the stop, since the server cannot be asked while it is down; compared again
        // after the restart.
        const QStringList server = serverMaster();
        server_.stop();
        for (const auto &[name, write] : writes()) {
            const QString refusal = refusalOf([&write = write, this] { write(store_->home()); });
            QVERIFY2(refusal == kUnreachable || refusal == QStringLiteral("修改未保存：") + kUnreachable,
                     qPrintable(name + u' ' + refusal));
            // Compared after each writer, so that a failure names the one that left something
            // behind and the next one still meets the seeded rows.
            QVERIFY2(localMaster() == local, qPrintable(name));
        }
        QVERIFY2(server_.restart(), qPrintable(server_.error()));
        QCOMPARE(serverMaster(), server);
    }

    void aStoreNotJoinedRefusesEveryWrite()
    {
        // The server is up and the gate stays installed; only the mark of having joined is gone.
        // The refusal must then be the other text, not the one for a server out of reach.
        TempStore::exec("DELETE FROM shop_join");
        const QStringList local = localMaster();
        for (const auto &[name, write] : writes()) {
            const QString refusal = refusalOf([&write = write, this] { write(store_->home()); });
            QVERIFY2(refusal == kNotJoined || refusal == QStringLiteral("修改未保存：") + kNotJoined,
                     qPrintable(name + u' ' + refusal));
        }
        QCOMPARE(localMaster(), local);
        QCOMPARE(tillTransactionsOpen(), 0);
        // Selling is not held back either: a sale is posted without the store having joined.
        addSaleLine("A", "1");
        QCOMPARE(refusalOf(postSale), QString());
    }

    // A writer that fails after sending part of its changes leaves the server as it was.
    void aFailedWriterLeavesTheServerUnchanged()
    {
        const QStringList server = serverMaster();
        const QString failure = refusalOf([] {
            lb::Transaction transaction;
            // Enough rows for changes to have gone up before the writer fails, so that the server
            // has something to undo.
            for (int i = 0; i < 2500; ++i)
                lb::Store::run("INSERT INTO spxx (id, spmc, sj) VALUES (?, '货', 1)", {QStringLiteral("P%1").arg(i)});
            lb::Store::run("UPDATE hyxx SET mc = '改' WHERE id = '0001'");
            // Leaves without commit(), so the transaction is rolled back as it goes out of scope,
            // and the server's part has to go with it.
            throw lb::ActionError(QStringLiteral("写到一半出错"));
        });
        QCOMPARE(failure, QStringLiteral("写到一半出错"));
        QCOMPARE(serverMaster(), server);
        QCOMPARE(tillTransactionsOpen(), 0);
        // A write after the failure must go through and bring nothing of the failed one along.
        writes().at("a supplier added")(store_->home());
        QCOMPARE(differences(localMaster(), serverMaster()), QStringList());
    }

    // An upload takes the shop's change lock before the rows its effects change. A write
    // that locked product A's row first and then waited for that lock (its number) while
    // the upload waited for the row would be a deadlock, and PostgreSQL would end one.
    void aWriteAndAnUploadChangingTheSameProductBothGoThrough()
    {
        // A plain libpq connection of its own stands in for the upload, so the order of its locks
        // is set by the SQL below and by nothing else.
        const QByteArray connection = QStringLiteral("host=127.0.0.1 port=%1 dbname=%2 user=postgres")
                                          .arg(settings_.port)
                                          .arg(settings_.database)
                                          .toUtf8();
        QString uploadFailure = QStringLiteral("not run");
        std::unique_ptr<QThread> upload(QThread::create([&] {
            PGconn *server = PQconnectdb(connection.constData());
            // The change lock is held through the half second in which the till's write starts,
            // and only then is A's row updated. PQexec() stops at the first statement that fails
            // and returns its result, so a deadlock would show in the error text.
            PGresult *result = PQexec(server, "BEGIN; SELECT lb_take_change(); SELECT pg_sleep(0.5);"
                                              " UPDATE spxx SET kc = kc - 1 WHERE id = 'A'; COMMIT");
            uploadFailure = QString::fromUtf8(PQresultErrorMessage(result));
            PQclear(result);
            PQfinish(server);
        }));
        upload->start();
        // The write starts only once the upload holds the lock. Otherwise it could be finished
        // before the upload began, and the two would never meet.
        QTRY_COMPARE(figure("SELECT count(*) FROM pg_locks WHERE locktype = 'advisory' AND granted"), QStringLiteral("1"));
        QCOMPARE(refusalOf([&] { writes().at("商品管理: names and prices")(store_->home()); }), QString());
        // The thread must have ended before uploadFailure is read. Its first value, "not run",
        // makes the test fail if the thread never got that far.
        QVERIFY(upload->wait(10000));
        QCOMPARE(uploadFailure, QString());
        // Both changes are there: the name from the till's write, and 0 - 1 = -1 from the upload.
        QCOMPARE(figure("SELECT spmc || ' ' || kc FROM spxx WHERE id = 'A'"), QStringLiteral("百事可乐 -1"));
    }

    // Thousands of products in one import go up while it runs, in one server transaction.
    void anImportGoesUpInBatches()
    {
        QByteArray csv = "id,spmc,sj,kc\n";
        // Prices run from 1 to 2.5 in steps of 0.25. For i = 10 the remainder is 3, so the row is
        // I10 at 1.75 with stock 10.
        for (int i = 0; i < 5000; ++i)
            csv += QStringLiteral("I%1,货品%1,%2,%1\n").arg(i).arg(1 + i % 7 * 0.25).toUtf8();
        int openWhileRunning = 0;
        QString seenWhileRunning;
        importRows(lb::productImportTable(), store_->home(), csv, [&](double read) {
            // Looks once, near the end of the file, when most rows have been read but the import
            // has not committed. Returning true lets it go on.
            if (read > 0.9 && seenWhileRunning.isEmpty()) {
                openWhileRunning = tillTransactionsOpen();
                seenWhileRunning = figure("SELECT count(*) FROM spxx");
            }
            return true;
        });
        // One session with one open transaction: the batches share it and do not commit one by
        // one.
        QCOMPARE(openWhileRunning, 1);
        QCOMPARE(seenWhileRunning, QStringLiteral("3")); // other sessions see nothing before the commit
        // The three seeded products and the 5000 imported.
        QCOMPARE(figure("SELECT count(*) FROM spxx"), QStringLiteral("5003"));
        QCOMPARE(differences(localMaster(), serverMaster()), QStringList());
    }

    void theProductTabShowsTheRefusal()
    {
        ScriptedDialogs dialogs;
        lb::ReportsWindow window;
        window.show();
        window.findChild<QTabWidget *>()->setCurrentWidget(window.products());
        lb::ProductListModel *list = window.products()->products();
        int row = 0;
        // The list's order is not taken for granted, so A is looked for; init() has added it.
        while (list->storedId(row) != QStringLiteral("A"))
            ++row;
        // Stopped after the list was read and before the save. Setting the cell only holds the
        // edit, so it still succeeds, and the refusal comes with the click.
        server_.stop();
        QVERIFY(list->setData(list->index(row, 2), QStringLiteral("百事")));
        // Queued before the click, because the dialogs open and need their answer while
        // mouseClick() is still running.
        dialogs.answers << true;
        QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("Button4")), Qt::LeftButton);
        QCOMPARE(dialogs.shown.last(), QStringLiteral("修改未保存：") + kUnreachable);
        // The held name has not reached the store.
        QCOMPARE(TempStore::scalar("SELECT spmc FROM spxx WHERE id = 'A'").toString(), QStringLiteral("可乐"));
    }

    void aStandaloneTillWritesWithoutAServer()
    {
        // Without the gate and the window server, writes go to the store alone. Stopping the
        // server as well shows that nothing asks for it.
        lb::removeMasterWriteGate();
        lb::setWindowServer(nullptr);
        server_.stop();
        writes().at("a supplier added")(store_->home());
        // The seeded supplier and the new one.
        QCOMPARE(TempStore::scalar("SELECT count(*) FROM ghsxx").toInt(), 2);
    }
};

// The product tab test opens a real window, which needs the application object that QTEST_MAIN
// makes; the guiless form would not do.
QTEST_MAIN(ServerFirstWritesTest)
#include "tst_server_first_writes.moc"
