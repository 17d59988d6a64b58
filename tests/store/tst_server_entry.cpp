/*
 * Builds one outbox entry from recorded rows, effects and a stored value, queues it inside a
 * transaction and compares the stored payload with a literal JSON text. Rows of one table are
 * gathered in one array, with keys in the order of the column list, and numbers are written as
 * quoted decimals without an exponent. The outbox switch outlives a single store, so it is turned
 * on for each test and off again after it.
 */
#include "core/decimal.h"
#include "store/outbox.h"
#include "store/recorded_insert.h"
#include "store/server_entry.h"
#include "store/store.h"
#include "support/temp_store.h"

#include <QTest>

using lbtest::TempStore;

// The entry's text byte for byte: the shop server reads these texts back as the values
// the till stored, so the way it is written may get faster but never different.
class ServerEntryTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        store_ = std::make_unique<TempStore>();
        lb::setOutboxEnabled(true);
    }

    void cleanup()
    {
        lb::setOutboxEnabled(false);
        store_.reset();
    }

    void entryTextIsExact()
    {
        const lb::RecordedInsert line(QStringLiteral("lsxssp"),
                                      {QStringLiteral("xsid"), QStringLiteral("dj"), QStringLiteral("spid"),
                                       QStringLiteral("sl"), QStringLiteral("zje"), QStringLiteral("czy"),
                                       QStringLiteral("dzl"), QStringLiteral("zhje"), QStringLiteral("spmc"),
                                       QStringLiteral("lbid"), QStringLiteral("cbj"), QStringLiteral("xsrq")});
        const lb::RecordedInsert sale(QStringLiteral("posxsd"), {QStringLiteral("id"), QStringLiteral("yfje")});
        {
            // The entry is queued before the commit, so it is stored together with the posting or
            // not at all.
            lb::Transaction transaction(lb::Transaction::Kind::Posting);
            lb::ServerEntry entry(QStringLiteral("sale"));
            line.write(entry, {QStringLiteral("XS\"1\\\n\t\x01"), 0.1 + 0.2, QStringLiteral("6901"), qlonglong(-3), 1e20,
                               QStringLiteral("收银员"), -0.0, 1e-5, QStringLiteral("糖（袋）"), true, QVariant(), 12.5});
            // A null QString is written as an empty text, unlike the empty QVariant above. 1 << 62
            // keeps all 19 digits because it is an integer, while the double 1.0 / 3 stops at 15.
            line.write(entry, {QStringLiteral("XS2"), 1234567.891, QStringLiteral("0002"), 0.75, 3.0, QString(),
                               100000000000000.0, 1e15, QString(), qlonglong(1) << 62, 1.0 / 3, -7.25});
            sale.write(entry, {QStringLiteral("XS2"), 9999999.99});
            entry.addEffect("spxx", QStringLiteral("6901"), {{"kc", lb::Decimal(3)}});
            entry.addEffect("spxx", QStringLiteral("00\"02"), {{"kc", -lb::Decimal::parseOrZero(u"0.75")}});
            // The first list comes out under add and the second under set; an effect without a
            // second list has no set key.
            entry.addEffect("hyxx", QStringLiteral("8001"),
                            {{"ye", lb::Decimal::fraction(1, 3)}, {"zhje", lb::Decimal::parseOrZero(u"-12.5")}},
                            {{"jf", lb::Decimal::parseOrZero(u"1e-7")}});
            entry.setStoredValue(QStringLiteral("0123456789abcdef0123456789abcdef"), QStringLiteral("8001"),
                                 lb::Decimal::parseOrZero(u"-2.5"));
            entry.queue();
            transaction.commit();
        }
        const char *const expected =
            "{\"kind\":\"sale\",\"rows\":{\"lsxssp\":[{\"xsid\":\"XS\\\"1\\\\\\u000a\\u0009\\u0001\",\"dj\":\"0.3\","
            "\"spid\":\"6901\",\"sl\":\"-3\",\"zje\":\"100000000000000000000\",\"czy\":\"收银员\",\"dzl\":\"0\",\"zhje\":"
            "\"0.00001\",\"spmc\":\"糖（袋）\",\"lbid\":\"1\",\"cbj\":null,\"xsrq\":\"12.5\"},"
            "{\"xsid\":\"XS2\",\"dj\":\"1234567.891\",\"spid\":\"0002\",\"sl\":\"0.75\",\"zje\":\"3\",\"czy\":\"\",\"dzl\":"
            "\"100000000000000\",\"zhje\":\"1000000000000000\",\"spmc\":\"\",\"lbid\":\"4611686018427387904\",\"cbj\":\"0."
            "333333333333333\",\"xsrq\":\"-7.25\"}],"
            "\"posxsd\":[{\"id\":\"XS2\",\"yfje\":\"9999999.99\"}]},\"effects\":[{\"table\":\"spxx\",\"key\":\"6901\","
            "\"add\":{\"kc\":\"3\"}},"
            "{\"table\":\"spxx\",\"key\":\"00\\\"02\",\"add\":{\"kc\":\"-0.75\"}},"
            "{\"table\":\"hyxx\",\"key\":\"8001\",\"add\":{\"ye\":\"0.333333333333333\",\"zhje\":\"-12.5\"},\"set\":{\"jf\":"
            "\"0.0000001\"}}],"
            "\"stored_value\":{\"key\":\"0123456789abcdef0123456789abcdef\",\"member\":\"8001\",\"amount\":\"-2.5\"}}";
        QCOMPARE(TempStore::scalar(QStringLiteral("SELECT payload FROM outbox")).toString(), QString::fromUtf8(expected));
    }

private:
    std::unique_ptr<TempStore> store_;
};

QTEST_GUILESS_MAIN(ServerEntryTest)
#include "tst_server_entry.moc"
