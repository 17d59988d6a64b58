// Three tills sell and upload at once while the server is stopped, hung and restarted
// and tills are killed mid-upload, at seeded random moments; then every till drains and
// the server must hold each till's sales exactly once.
//   LBPOS_SOAK_SECONDS (default 20): how long the faults go on; LBPOS_SOAK_SEED: replay a run.
#include "support/pg_server.h"

#include "core/decimal.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <map>
#include <random>
#include <signal.h>

using namespace lbtest;

namespace {

constexpr int kTills = 3;
constexpr int kProducts = 20;
const lb::Decimal kStartingStock = 1000;

int envNumber(const char *name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok ? value : fallback;
}

// One till's store, read after the run on a connection of the test's own.
class TillStore {
public:
    TillStore(const QString &home, int till) : name_(QStringLiteral("till_%1").arg(till))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
        db.setDatabaseName(QDir(home).filePath(QStringLiteral("data/mpdata.db")));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!db.open())
            qFatal("till store %d does not open", till);
    }
    ~TillStore()
    {
        QSqlDatabase::database(name_, false).close();
        QSqlDatabase::removeDatabase(name_);
    }
    QList<QStringList> rows(const QString &sql)
    {
        QSqlQuery query(QSqlDatabase::database(name_, false));
        if (!query.exec(sql))
            qFatal("%s failed", qPrintable(sql));
        QList<QStringList> result;
        while (query.next()) {
            QStringList row;
            for (int i = 0; query.value(i).isValid(); ++i)
                row << query.value(i).toString();
            result << row;
        }
        return result;
    }

private:
    QString name_;
};

// When a fault came, beside the times the tills' stores record.
QByteArray clockText()
{
    return QTime::currentTime().toString(QStringLiteral("HH:mm:ss.zzz")).toLatin1();
}

lb::Decimal number(const QString &text)
{
    return lb::Decimal::parseOrZero(text);
}

} // namespace

class SoakTest : public QObject {
    Q_OBJECT

private:
    PgServer server_;
    lb::ServerSettings settings_;
    QTemporaryDir homes_;
    std::vector<std::unique_ptr<QProcess>> tills_{kTills};

    QString home(int till) const { return QDir(homes_.path()).filePath(QStringLiteral("till%1").arg(till)); }

    void startTill(int till, const QString &mode)
    {
        auto process = std::make_unique<QProcess>();
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->start(QCoreApplication::applicationDirPath() + QStringLiteral("/shop_server_till_helper"),
                       {home(till), QString::number(till), settings_.host, QString::number(settings_.port),
                        settings_.database, mode});
        QVERIFY(process->waitForStarted());
        tills_[till - 1] = std::move(process);
    }

    void killTill(int till)
    {
        QProcess &process = *tills_[till - 1];
        ::kill(pid_t(process.processId()), SIGKILL);
        process.waitForFinished();
    }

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
        const quint32 seed = quint32(envNumber("LBPOS_SOAK_SEED", int(std::random_device()() & 0x7fffffff)));
        const int seconds = envNumber("LBPOS_SOAK_SECONDS", 20);
        qInfo("soak seed %u (LBPOS_SOAK_SEED=%u replays it), %d s of faults", seed, seed, seconds);
        std::mt19937 random(seed);
        const auto between = [&](int low, int high) { return low + int(random() % quint32(high - low + 1)); };

        for (int till = 1; till <= kTills; ++till)
            startTill(till, QStringLiteral("sell"));
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < seconds * 1000) {
            QTest::qWait(between(200, 1200));
            for (int till = 1; till <= kTills; ++till)
                QVERIFY2(tills_[till - 1]->state() == QProcess::Running,
                         qPrintable(QStringLiteral("till %1 ended (%2 %3)")
                                        .arg(till)
                                        .arg(tills_[till - 1]->exitStatus() == QProcess::CrashExit ? "crashed, signal" : "exit code")
                                        .arg(tills_[till - 1]->exitCode())));
            switch (random() % 4) {
            case 0:
                qInfo("server stopped %s", clockText().constData());
                server_.stop();
                QTest::qWait(between(200, 2000));
                QVERIFY2(server_.restart(), qPrintable(server_.error()));
                break;
            case 1:
                qInfo("server hung %s", clockText().constData());
                server_.pause();
                QTest::qWait(between(200, 3000));
                server_.resume();
                break;
            case 2: {
                const int till = between(1, kTills);
                qInfo("till %d killed %s", till, clockText().constData());
                killTill(till);
                startTill(till, QStringLiteral("sell"));
                break;
            }
            default:
                break;
            }
        }
        qInfo("faults end %s", clockText().constData());
        for (int till = 1; till <= kTills; ++till)
            killTill(till);
        for (int till = 1; till <= kTills; ++till)
            startTill(till, QStringLiteral("drain"));
        for (int till = 1; till <= kTills; ++till) {
            QVERIFY(tills_[till - 1]->waitForFinished(120000));
            QCOMPARE(tills_[till - 1]->exitCode(), 0);
        }

        std::map<QString, lb::Decimal> sold;
        qint64 sales = 0;
        for (int till = 1; till <= kTills; ++till) {
            TillStore store(home(till), till);
            QCOMPARE(store.rows(QStringLiteral("SELECT count(*) FROM outbox WHERE sent IS NULL")),
                     (QList<QStringList>{{"0"}}));
            const QString where = QStringLiteral(" WHERE till = %1").arg(till);
            // Each sale queued one entry, and the server applied each entry once.
            QCOMPARE(store.rows(QStringLiteral("SELECT count(*) FROM outbox WHERE kind = 'sale'")),
                     store.rows(QStringLiteral("SELECT count(*) FROM posxsd")));
            QCOMPARE(server_.shopRows(QStringLiteral("SELECT count(*) FROM lb_applied") + where),
                     store.rows(QStringLiteral("SELECT count(*) FROM outbox")));
            // Every sale once, with all its lines.
            QCOMPARE(server_.shopRows(QStringLiteral("SELECT id FROM posxsd") + where + QStringLiteral(" ORDER BY id")),
                     store.rows(QStringLiteral("SELECT id FROM posxsd ORDER BY id")));
            QCOMPARE(server_.shopRows(QStringLiteral("SELECT xsid, spid, sl::text FROM lsxssp") + where
                                      + QStringLiteral(" ORDER BY xsid, line")),
                     store.rows(QStringLiteral("SELECT xsid, spid, sl FROM lsxssp ORDER BY xsid, rowid")));
            lb::Decimal due;
            for (const QStringList &row : store.rows(QStringLiteral("SELECT yfje FROM posxsd")))
                due += number(row.first());
            QCOMPARE(number(server_.shopRows(QStringLiteral("SELECT COALESCE(sum(yfje), 0)::text FROM posxsd") + where)
                                .value(0).value(0)),
                     due);
            for (const QStringList &row : store.rows(QStringLiteral("SELECT spid, sl FROM lsxssp")))
                sold[row.at(0)] += number(row.at(1));
            sales += store.rows(QStringLiteral("SELECT id FROM posxsd")).size();
        }
        qInfo("%lld sales posted by %d tills", static_cast<long long>(sales), kTills);
        QVERIFY(sales > 0);
        for (const QStringList &row : server_.shopRows(QStringLiteral("SELECT id, kc::text FROM spxx ORDER BY id")))
            QCOMPARE(number(row.at(1)), kStartingStock - sold[row.at(0)]);
    }
};

// A long run outlasts Qt Test's five minutes for one test function: the limit follows
// the faults' length (read by Qt Test before the first test function starts).
int main(int argc, char *argv[])
{
    const int seconds = envNumber("LBPOS_SOAK_SECONDS", 20);
    if (!qEnvironmentVariableIsSet("QTEST_FUNCTION_TIMEOUT"))
        qputenv("QTEST_FUNCTION_TIMEOUT", QByteArray::number((seconds + 300) * 1000));
    QCoreApplication app(argc, argv);
    SoakTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_soak.moc"
