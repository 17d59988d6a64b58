#pragma once

// What the soak tests share: the till helper processes, the faults at seeded random
// moments, the drain at the end and the check that the server holds each sale of a till
// exactly once.
//   LBPOS_SOAK_SECONDS (default 20): how long the faults go on; LBPOS_SOAK_SEED: replay a run.

#include "master_tills.h"
#include "support/pg_server.h"

#include "core/decimal.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <map>
#include <memory>
#include <random>
#include <signal.h>
#include <vector>

namespace lbtest {

inline int soakEnvNumber(const char *name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok ? value : fallback;
}

// A long run outlasts Qt Test's five minutes for one test function: the limit follows
// the faults' length (read by Qt Test before the first test function starts).
inline void setSoakFunctionTimeout()
{
    if (!qEnvironmentVariableIsSet("QTEST_FUNCTION_TIMEOUT"))
        qputenv("QTEST_FUNCTION_TIMEOUT", QByteArray::number((soakEnvNumber("LBPOS_SOAK_SECONDS", 20) + 300) * 1000));
}

// When a fault came, beside the times the tills' stores record.
inline QByteArray soakClock()
{
    return QTime::currentTime().toString(QStringLiteral("HH:mm:ss.zzz")).toLatin1();
}

// One run: its seed, the tills' processes (shop_server_till_helper, each in a home of its
// own, with tillArguments after the mode) and the faults it has made.
class SoakRun {
public:
    SoakRun(PgServer &server, const lb::ServerSettings &settings, int tills, const QStringList &tillArguments = {})
        : server_(server), settings_(settings), tillArguments_(tillArguments), tills_(tills),
          seed_(quint32(soakEnvNumber("LBPOS_SOAK_SEED", int(std::random_device()() & 0x7fffffff)))),
          seconds_(soakEnvNumber("LBPOS_SOAK_SECONDS", 20)), random_(seed_)
    {
        qInfo("soak seed %u (LBPOS_SOAK_SEED=%u replays it), %d s of faults", seed_, seed_, seconds_);
    }

    int tills() const { return int(tills_.size()); }
    QString home(int till) const { return QDir(homes_.path()).filePath(QStringLiteral("till%1").arg(till)); }
    QString storePath(int till) const { return QDir(home(till)).filePath(QStringLiteral("data/mpdata.db")); }
    std::mt19937 &random() { return random_; }
    int between(int low, int high) { return low + int(random_() % quint32(high - low + 1)); }

    void startTill(int till, const QString &mode)
    {
        auto process = std::make_unique<QProcess>();
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->start(QCoreApplication::applicationDirPath() + QStringLiteral("/shop_server_till_helper"),
                       QStringList{home(till), QString::number(till), settings_.host, QString::number(settings_.port),
                                   settings_.database, mode}
                           + tillArguments_);
        QVERIFY(process->waitForStarted());
        tills_[till - 1] = std::move(process);
    }

    void killTill(int till)
    {
        QProcess &process = *tills_[till - 1];
        ::kill(pid_t(process.processId()), SIGKILL);
        process.waitForFinished();
    }

    // Every till sells while, for the run's seconds, the server is stopped and started
    // again, hung and continued, or a till is killed and started again; between them the
    // test's own step (when given) comes at every other moment.
    void sellThroughFaults(const std::function<void()> &ownStep = {})
    {
        int stops = 0, hangs = 0, kills = 0;
        for (int till = 1; till <= tills(); ++till)
            startTill(till, QStringLiteral("sell"));
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < seconds_ * 1000) {
            QTest::qWait(between(200, 1200));
            for (int till = 1; till <= tills(); ++till)
                QVERIFY2(tills_[till - 1]->state() == QProcess::Running,
                         qPrintable(QStringLiteral("till %1 ended (%2 %3)")
                                        .arg(till)
                                        .arg(tills_[till - 1]->exitStatus() == QProcess::CrashExit ? "crashed, signal"
                                                                                                   : "exit code")
                                        .arg(tills_[till - 1]->exitCode())));
            if (ownStep && random_() % 2 == 0)
                ownStep();
            switch (random_() % 4) {
            case 0:
                qInfo("server stopped %s", soakClock().constData());
                ++stops;
                server_.stop();
                QTest::qWait(between(200, 2000));
                QVERIFY2(server_.restart(), qPrintable(server_.error()));
                break;
            case 1:
                qInfo("server hung %s", soakClock().constData());
                ++hangs;
                server_.pause();
                QTest::qWait(between(200, 3000));
                server_.resume();
                break;
            case 2: {
                const int till = between(1, tills());
                qInfo("till %d killed %s", till, soakClock().constData());
                ++kills;
                killTill(till);
                startTill(till, QStringLiteral("sell"));
                break;
            }
            default:
                break;
            }
        }
        qInfo("faults end %s: server stopped %d times, hung %d times, tills killed %d times", soakClock().constData(), stops,
              hangs, kills);
    }

    // Every till killed, then started again to send what it holds, and ended by itself.
    void drain()
    {
        for (int till = 1; till <= tills(); ++till)
            killTill(till);
        for (int till = 1; till <= tills(); ++till)
            startTill(till, QStringLiteral("drain"));
        for (int till = 1; till <= tills(); ++till) {
            QVERIFY(tills_[till - 1]->waitForFinished(120000));
            QCOMPARE(tills_[till - 1]->exitCode(), 0);
        }
    }

    // The till has sent everything, and the server holds each of its sales once with all
    // its lines; the till's sales are added to `sold` (quantity by product). How many.
    qint64 checkSalesOnce(int till, std::map<QString, lb::Decimal> &sold)
    {
        const QString store = storePath(till);
        const auto rows = [&](const QString &sql) { return tillRows(store, sql); };
        [&] {
            QCOMPARE(rows(QStringLiteral("SELECT count(*) FROM outbox WHERE sent IS NULL")), (QList<QStringList>{{"0"}}));
            const QString where = QStringLiteral(" WHERE till = %1").arg(till);
            // Each sale queued one entry, and the server applied each entry once.
            QCOMPARE(rows(QStringLiteral("SELECT count(*) FROM outbox WHERE kind = 'sale'")),
                     rows(QStringLiteral("SELECT count(*) FROM posxsd")));
            QCOMPARE(server_.shopRows(QStringLiteral("SELECT count(*) FROM lb_applied") + where),
                     rows(QStringLiteral("SELECT count(*) FROM outbox")));
            // Every sale once, with all its lines.
            QCOMPARE(server_.shopRows(QStringLiteral("SELECT id FROM posxsd") + where + QStringLiteral(" ORDER BY id")),
                     rows(QStringLiteral("SELECT id FROM posxsd ORDER BY id")));
            QCOMPARE(server_.shopRows(QStringLiteral("SELECT xsid, spid, sl::text FROM lsxssp") + where
                                      + QStringLiteral(" ORDER BY xsid, line")),
                     rows(QStringLiteral("SELECT xsid, spid, sl FROM lsxssp ORDER BY xsid, rowid")));
            lb::Decimal due;
            for (const QStringList &row : rows(QStringLiteral("SELECT yfje FROM posxsd")))
                due += lb::Decimal::parseOrZero(row.first());
            QCOMPARE(lb::Decimal::parseOrZero(
                         server_.shopRows(QStringLiteral("SELECT COALESCE(sum(yfje), 0)::text FROM posxsd") + where)
                             .value(0)
                             .value(0)),
                     due);
        }();
        for (const QStringList &row : rows(QStringLiteral("SELECT spid, sl FROM lsxssp")))
            sold[row.at(0)] += lb::Decimal::parseOrZero(row.at(1));
        return rows(QStringLiteral("SELECT id FROM posxsd")).size();
    }

private:
    PgServer &server_;
    lb::ServerSettings settings_;
    QStringList tillArguments_;
    QTemporaryDir homes_;
    std::vector<std::unique_ptr<QProcess>> tills_;
    quint32 seed_;
    int seconds_;
    std::mt19937 random_;
};

} // namespace lbtest
