// Three tills sell and upload at once while the server is stopped, hung and restarted
// and tills are killed mid-upload, at seeded random moments; then every till drains and
// the server must hold each till's sales exactly once.
//   LBPOS_SOAK_SECONDS (default 20): how long the faults go on; LBPOS_SOAK_SEED: replay a run.
#include "soak_run.h"

#include <map>

using namespace lbtest;

namespace {

constexpr int kTills = 3;
constexpr int kProducts = 20;
const lb::Decimal kStartingStock = 1000;

} // namespace

class SoakTest : public QObject {
    Q_OBJECT

private:
    PgServer server_;
    lb::ServerSettings settings_;

private slots:
    void initTestCase()
    {
        QVERIFY2(server_.start(), qPrintable(server_.error()));
        settings_ = server_.createShopDatabase(QStringLiteral("soak"));
        server_.shopExec(QStringLiteral("INSERT INTO spxx (id, kc) SELECT 'P' || i, %1 FROM generate_series(0, %2) i")
                             .arg(kStartingStock.toPlainText())
                             .arg(kProducts - 1));
    }

    void salesArriveExactlyOnceThroughFaults()
    {
        SoakRun run(server_, settings_, kTills);
        run.sellThroughFaults();
        if (QTest::currentTestFailed())
            return;
        run.drain();
        if (QTest::currentTestFailed())
            return;

        std::map<QString, lb::Decimal> sold;
        qint64 sales = 0;
        for (int till = 1; till <= kTills; ++till) {
            sales += run.checkSalesOnce(till, sold);
            if (QTest::currentTestFailed())
                return;
        }
        qInfo("%lld sales posted by %d tills", static_cast<long long>(sales), kTills);
        QVERIFY(sales > 0);
        for (const QStringList &row : server_.shopRows(QStringLiteral("SELECT id, kc::text FROM spxx ORDER BY id")))
            QCOMPARE(lb::Decimal::parseOrZero(row.at(1)), kStartingStock - sold[row.at(0)]);
    }
};

int main(int argc, char *argv[])
{
    setSoakFunctionTimeout();
    QCoreApplication app(argc, argv);
    SoakTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_soak.moc"
