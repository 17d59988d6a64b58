#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>
#include <initializer_list>

#include "core/server_settings.h"
#include "shop_server/upload_timings.h"

namespace lbtest {

// A throwaway PostgreSQL 15 on a free loopback port in a temporary folder, standing in
// for the catalogue server (a database with lb_sptxm and lb_upsp, reached through ODBC)
// and for the shop server (a database with the shop schema, reached through QPSQL).
// Started by start() (once per test program), stopped by the destructor; it can be
// stopped, hung (SIGSTOP) and started again on the same port in between.
class PgServer {
public:
    PgServer() = default;
    ~PgServer();
    PgServer(const PgServer &) = delete;
    PgServer &operator=(const PgServer &) = delete;

    // Creates the cluster, starts the server, creates the database and its tables; on
    // failure returns false and error() says why.
    bool start();
    void stop();
    // Starts a stopped server again, on the same port and data.
    bool restart();
    // Every server process stopped (SIGSTOP) or continued: a hung server whose kernel
    // still acknowledges every packet.
    void pause();
    void resume();
    QString error() const { return error_; }

    // The ODBC connection text of the catalogue database.
    QString connectionText() const;

    // Drops and recreates lb_sptxm and lb_upsp, both empty.
    void resetTables();
    // Statements on the catalogue database through the fixture's own connection, values
    // bound; a failure fails the test program.
    void exec(const QString &sql, std::initializer_list<QVariant> values = {});
    // Every row of a query, each column as text ("" for null).
    QList<QStringList> rows(const QString &sql);

    // Creates the shop server's database (dropped first when it exists) with the schema
    // the program embeds and the logins of tills 1–20 (tillLogin); the settings a till
    // reaches it with, as the superuser (who names its till number).
    lb::ServerSettings createShopDatabase(const QString &name = QStringLiteral("shop"));
    // Statements and rows on the shop database, through a QPSQL connection of the fixture.
    void shopExec(const QString &sql, std::initializer_list<QVariant> values = {});
    QList<QStringList> shopRows(const QString &sql, std::initializer_list<QVariant> values = {});
    int port() const { return port_; }

    // From now on every login but postgres gives its password (scram-sha-256) and the
    // server logs every connection and statement: the shop server as a shop sets it up.
    bool requirePasswords();
    // The server's log so far.
    QString logText() const;
    // scripts/shop-server.sh run against this server as postgres, `input` on its
    // standard input.
    struct ScriptRun {
        int exitCode = -1;
        QString output;
        QString errors;
    };
    ScriptRun runShopServerScript(const QStringList &arguments, const QByteArray &input = {});
    // The shop database shopExec and shopRows use, dropped first so that shop-server.sh
    // makes it.
    void useShopDatabase(const QString &name);

    // A loopback TCP port nobody listens on at the moment.
    static int freePort();
    // The ODBC connection text of a server on a closed loopback port.
    static QString unreachableConnectionText();

private:
    bool runAsPostgres(const QString &program, const QStringList &arguments);
    QString dataDir() const;
    bool startServer();
    QList<int> serverProcesses() const;

    QTemporaryDir dir_;
    QString error_;
    int port_ = 0;
    bool running_ = false;
    bool paused_ = false;
    QString shopDatabase_;
};

// The login of a till of the shop databases the fixture makes.
inline QString tillLogin(int till)
{
    return QStringLiteral("lbpos_till_%1").arg(till);
}

// Upload waits short enough that a stopped or hung test server is told within seconds.
lb::UploadTimings quickUploadTimings();

// Writes the catalogue connection text (and optionally its login timeout) into
// install.ini of the home folder, with the given permissions (owner-only by default).
void writeCatalogueSetting(const QString &home, const QString &connectionText, bool ownerOnly = true);

} // namespace lbtest
