/*
 * Runs a private PostgreSQL cluster in a temporary folder and offers two kinds of database on it:
 * the catalogue, reached through ODBC, and shop databases, reached through Qt's PostgreSQL driver.
 * start() makes the cluster, starts it and creates the catalogue with empty tables; the other
 * calls build on that. Each kind has one named Qt connection, and the shop one follows the name in
 * shopDatabase_. Failures to set up or start the cluster are reported through error_, while a
 * failing SQL statement of the fixture ends the test process with qFatal.
 */
#include "support/pg_server.h"

#include "shop_server/server_tables.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

namespace lbtest {

namespace {

// Debian keeps initdb and pg_ctl in a folder for each major version, outside the usual PATH, so
// they are called by full path.
const QString kBinDir = QStringLiteral("/usr/lib/postgresql/15/bin/");
const QString kDatabase = QStringLiteral("catalogue");
const QString kFixtureConnection = QStringLiteral("pg_fixture");
const QString kShopConnection = QStringLiteral("pg_shop_fixture");
constexpr int kTillLogins = 20;

QString odbcText(int port, const QString &database)
{
    return QStringLiteral("Driver={PostgreSQL Unicode};Server=127.0.0.1;Port=%1;Database=%2;Uid=postgres;Pwd=unused;")
        .arg(port)
        .arg(database);
}

QString openConnection(const QString &name, const QString &text)
{
    // An existing connection is taken without opening it; adding the same name again would replace
    // it under anyone still using it.
    QSqlDatabase db = QSqlDatabase::contains(name) ? QSqlDatabase::database(name, false)
                                                   : QSqlDatabase::addDatabase(QStringLiteral("QODBC"), name);
    db.setDatabaseName(text);
    // High precision fetches numerics as text, so that prices are not rounded through a double.
    db.setNumericalPrecisionPolicy(QSql::HighPrecision);
    // An empty text means success; start() tests error_ on that basis.
    return db.open() ? QString() : db.lastError().text();
}

QSqlDatabase shopConnection(int port, const QString &database)
{
    QSqlDatabase db = QSqlDatabase::contains(kShopConnection)
                          ? QSqlDatabase::database(kShopConnection, false)
                          : QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), kShopConnection);
    // A PostgreSQL session belongs to one database, so asking for another name means closing and
    // connecting anew. The same name reuses the open session.
    if (db.isOpen() && db.databaseName() == database)
        return db;
    db.close();
    db.setHostName(QStringLiteral("127.0.0.1"));
    db.setPort(port);
    db.setDatabaseName(database);
    db.setUserName(QStringLiteral("postgres"));
    db.setConnectOptions(QStringLiteral("connect_timeout=5"));
    if (!db.open())
        qFatal("shop database: %s", qPrintable(db.lastError().text()));
    return db;
}

QSqlQuery runShop(QSqlDatabase db, const QString &sql, std::initializer_list<QVariant> values)
{
    QSqlQuery query(db);
    // SQL without values is run directly, because PostgreSQL prepares only one command at a time
    // and a script may hold several. With values it has to be prepared first, and they are bound
    // in the order of the placeholders.
    bool done = values.size() == 0 ? query.exec(sql) : query.prepare(sql);
    if (done && values.size() > 0) {
        for (const QVariant &value : values)
            query.addBindValue(value);
        done = query.exec();
    }
    if (!done)
        qFatal("%s: %s", qPrintable(sql), qPrintable(query.lastError().text()));
    return query;
}

void closeConnection(const QString &name)
{
    if (!QSqlDatabase::contains(name))
        return;
    // The handle is a temporary that is gone by the end of this statement, since removeDatabase()
    // wants no copy or query of the connection left alive.
    QSqlDatabase::database(name, false).close();
    QSqlDatabase::removeDatabase(name);
}

// Every row of a query, each column as text ("" for null).
QList<QStringList> textRows(QSqlQuery &query)
{
    QList<QStringList> result;
    while (query.next()) {
        QStringList row;
        for (int i = 0; i < query.record().count(); ++i)
            row << (query.value(i).isNull() ? QString() : query.value(i).toString());
        result << row;
    }
    return result;
}

} // namespace

PgServer::~PgServer()
{
    stop();
}

int PgServer::freePort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    // Stays 0 when no port could be had. The socket is closed before returning, so the number is
    // free for the server to bind but not reserved.
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0
        && ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

QString PgServer::unreachableConnectionText()
{
    // Nothing listens on a port that was just released, so a connection is refused at once and
    // does not wait for a timeout.
    return odbcText(freePort(), kDatabase);
}

QString PgServer::dataDir() const
{
    return QDir(dir_.path()).filePath(QStringLiteral("data"));
}

QString PgServer::connectionText() const
{
    return odbcText(port_, kDatabase);
}

bool PgServer::runAsPostgres(const QString &program, const QStringList &arguments)
{
    QProcess process;
    // initdb refuses to run as root: the cluster belongs to the postgres account.
    if (::geteuid() == 0)
        process.start(QStringLiteral("runuser"),
                      QStringList{QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--"), kBinDir + program}
                          + arguments);
    else
        process.start(kBinDir + program, arguments);
    process.setStandardOutputFile(QProcess::nullDevice());
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        error_ = program + QStringLiteral(": ") + QString::fromLocal8Bit(process.readAllStandardError());
        return false;
    }
    return true;
}

bool PgServer::start()
{
    if (!dir_.isValid()) {
        error_ = QStringLiteral("no temporary folder");
        return false;
    }
    // The temporary folder is open to its owner only, so under root it must belong to postgres
    // before initdb can write there.
    if (::geteuid() == 0) {
        const passwd *account = ::getpwnam("postgres");
        if (!account || ::chown(QFile::encodeName(dir_.path()).constData(), account->pw_uid, account->pw_gid) != 0) {
            error_ = QStringLiteral("cannot hand the folder to the postgres account");
            return false;
        }
    }
    // Chosen once and kept for the life of the cluster, so connection texts handed out earlier are
    // still right after stop() and restart().
    port_ = freePort();
    // Trust lets every login in without a password until requirePasswords() changes the rules. The
    // fixed locale keeps sorting independent of the machine's settings.
    if (!runAsPostgres(QStringLiteral("initdb"),
                       {QStringLiteral("-D"), dataDir(), QStringLiteral("-U"), QStringLiteral("postgres"),
                        QStringLiteral("-E"), QStringLiteral("UTF8"), QStringLiteral("--locale=C.UTF-8"),
                        QStringLiteral("-A"), QStringLiteral("trust")}))
        return false;
    if (!startServer())
        return false;

    // The catalogue does not exist yet, so the first connection goes to the built-in postgres
    // database; after CREATE DATABASE the same name is connected again, to the catalogue.
    error_ = openConnection(kFixtureConnection, odbcText(port_, QStringLiteral("postgres")));
    if (error_.isEmpty()) {
        // Lives only in this block, so that no query holds the connection when it is removed
        // below.
        QSqlQuery create(QSqlDatabase::database(kFixtureConnection, false));
        if (!create.exec(QStringLiteral("CREATE DATABASE ") + kDatabase))
            error_ = create.lastError().text();
    }
    closeConnection(kFixtureConnection);
    if (error_.isEmpty())
        error_ = openConnection(kFixtureConnection, connectionText());
    if (!error_.isEmpty())
        return false;
    resetTables();
    return true;
}

bool PgServer::startServer()
{
    // The socket file goes into the temporary folder as well, away from any system server. Without
    // fsync writes are faster, and the data need not survive a crash.
    const QString options =
        QStringLiteral("-c listen_addresses=127.0.0.1 -p %1 -k %2 -c fsync=off").arg(port_).arg(dir_.path());
    // With -w pg_ctl returns only once the server accepts connections, so start() can connect
    // straight away.
    if (!runAsPostgres(QStringLiteral("pg_ctl"), {QStringLiteral("-D"), dataDir(), QStringLiteral("-l"),
                                                  QDir(dir_.path()).filePath(QStringLiteral("log")), QStringLiteral("-w"),
                                                  QStringLiteral("-o"), options, QStringLiteral("start")}))
        return false;
    running_ = true;
    return true;
}

bool PgServer::restart()
{
    // Does nothing while the server runs. After stop() it brings back the same data on the same
    // port, and the shop connection opens again at its next use.
    return running_ || startServer();
}

QList<int> PgServer::serverProcesses() const
{
    QFile file(QDir(dataDir()).filePath(QStringLiteral("postmaster.pid")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // The first line of postmaster.pid is the postmaster's process id.
    const int postmaster = file.readLine().trimmed().toInt();
    QList<int> pids{postmaster};
    // The backends and helpers are the postmaster's children.
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = stat.readAll();
        // The command name in parentheses may itself hold spaces or brackets, so the split starts
        // after the last ")". For "412 (postgres) S 400 ..." the fields are "S", "400" and so on,
        // which puts the parent's id at index 1.
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1 && fields.at(1).toInt() == postmaster)
            pids << entry.toInt();
    }
    return pids;
}

void PgServer::pause()
{
    // Stopping the postmaster alone would leave open sessions answering, so its children are
    // stopped too. Their sockets stay open, and clients see a server that hangs, not one that is
    // gone.
    for (int pid : serverProcesses())
        ::kill(pid, SIGSTOP);
    paused_ = true;
}

void PgServer::resume()
{
    // Stopped processes keep their ids and their parent, so the same list can be read again from
    // /proc.
    for (int pid : serverProcesses())
        ::kill(pid, SIGCONT);
    paused_ = false;
}

void PgServer::stop()
{
    closeConnection(kFixtureConnection);
    closeConnection(kShopConnection);
    if (!running_)
        return;
    // Paused processes would not act on the shutdown signal, and the pid file would stay.
    if (paused_)
        resume();
    // Cleared before the early returns below, so a second stop(), such as the destructor's, does
    // not signal again.
    running_ = false;
    const QString pidFile = QDir(dataDir()).filePath(QStringLiteral("postmaster.pid"));
    QFile file(pidFile);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const pid_t pid = file.readLine().trimmed().toInt();
    file.close();
    // An id of 0 or less would make kill() signal a whole group of processes, so it is ruled out
    // first. SIGINT asks for a fast shutdown, which ends open sessions; SIGTERM would wait for
    // clients to leave. The wait below lasts at most 300 times 50 ms, that is 15 seconds.
    if (pid <= 0 || ::kill(pid, SIGINT) != 0)
        return;
    // A clean shutdown removes the pid file; wait for it before the folder goes.
    for (int i = 0; i < 300 && QFile::exists(pidFile); ++i)
        QThread::msleep(50);
}

lb::ServerSettings PgServer::createShopDatabase(const QString &name)
{
    closeConnection(kShopConnection);
    {
        // A database can't be dropped from within, so this works from postgres; FORCE ends the
        // sessions that others still hold. The name goes into the SQL unquoted and must be a plain
        // lower-case identifier: "Shop1" would be created as shop1, and the connection to "Shop1"
        // would then fail.
        QSqlDatabase admin = shopConnection(port_, QStringLiteral("postgres"));
        runShop(admin, QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name), {});
        runShop(admin, QStringLiteral("CREATE DATABASE %1").arg(name), {});
    }
    shopDatabase_ = name;
    // The schema comes first, because the block below needs the lbpos_tills role and the lb_till
    // table. Roles belong to the cluster and outlive a dropped database, so a second shop database
    // finds the till roles there and adds only its own lb_till rows.
    runShop(shopConnection(port_, name), lb::serverSchemaText(), {});
    // Each till's own login, as shop-server.sh --add-till makes them (the tests' server
    // trusts every login, so none has a password).
    runShop(shopConnection(port_, name),
            QStringLiteral("DO $$ BEGIN FOR n IN 1..%1 LOOP"
                           " IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'lbpos_till_' || n) THEN"
                           " EXECUTE format('CREATE ROLE %I LOGIN IN ROLE lbpos_tills', 'lbpos_till_' || n); END IF;"
                           " INSERT INTO lb_till VALUES (n, 'lbpos_till_' || n) ON CONFLICT DO NOTHING;"
                           " END LOOP; END $$")
                .arg(kTillLogins),
            {});
    lb::ServerSettings settings;
    settings.host = QStringLiteral("127.0.0.1");
    settings.port = port_;
    settings.database = name;
    // The settings log in as the superuser; a test that needs a till's own rights has to put that
    // till's login here.
    settings.user = QStringLiteral("postgres");
    settings.till = 1;
    return settings;
}

bool PgServer::requirePasswords()
{
    QFile hba(QDir(dataDir()).filePath(QStringLiteral("pg_hba.conf")));
    if (!hba.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        error_ = hba.errorString();
        return false;
    }
    // PostgreSQL takes the first line that matches, so postgres must stand before the general
    // rule. The fixture's own connections then still get in without a password, while other logins
    // over TCP need one.
    hba.write("local all all trust\n"
              "host all postgres 127.0.0.1/32 trust\n"
              "host all all 127.0.0.1/32 scram-sha-256\n");
    hba.close();
    // ALTER SYSTEM may not run inside a transaction block, so each command is sent on its own. The
    // one reload after them makes the server read these settings and pg_hba.conf together.
    exec(QStringLiteral("ALTER SYSTEM SET log_statement = 'all'"));
    exec(QStringLiteral("ALTER SYSTEM SET log_connections = on"));
    exec(QStringLiteral("SELECT pg_reload_conf()"));
    // A new backend has the reloaded settings once the postmaster has read them.
    for (int i = 0; i < 200; ++i) {
        closeConnection(kFixtureConnection);
        openConnection(kFixtureConnection, connectionText());
        // log_statement serves as the sign that the reload has happened. The value() calls give an
        // empty text for a missing row, and the loop gives up after 200 rounds with 50 ms pauses,
        // at least 10 seconds.
        if (rows(QStringLiteral("SHOW log_statement")).value(0).value(0) == QLatin1String("all"))
            return true;
        QThread::msleep(50);
    }
    error_ = QStringLiteral("the server did not reload its settings");
    return false;
}

QString PgServer::logText() const
{
    QFile log(QDir(dir_.path()).filePath(QStringLiteral("log")));
    return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
}

PgServer::ScriptRun PgServer::runShopServerScript(const QStringList &arguments, const QByteArray &input)
{
    // Leaves no session of the fixture in a shop database while the script works; the next shop
    // call connects again.
    closeConnection(kShopConnection);
    QProcess process;
    // LBPOS_SOURCE_DIR must be set, as the path to the script is built from it. The caller's
    // arguments follow the host and port.
    process.start(QStringLiteral("bash"),
                  QStringList{qEnvironmentVariable("LBPOS_SOURCE_DIR") + QStringLiteral("/scripts/shop-server.sh"),
                              QStringLiteral("--host"), QStringLiteral("127.0.0.1"), QStringLiteral("--port"),
                              QString::number(port_)}
                      + arguments);
    process.write(input);
    // Closing the channel gives the script an end of input, so a read beyond the given bytes ends
    // instead of waiting.
    process.closeWriteChannel();
    ScriptRun run;
    // On a timeout the result keeps its initial values, and the process is killed when `process`
    // goes out of scope.
    if (!process.waitForFinished(120000))
        return run;
    // After a crash the exit code has no meaning, so -1 stands for it.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.output = QString::fromUtf8(process.readAllStandardOutput());
    run.errors = QString::fromUtf8(process.readAllStandardError());
    return run;
}

void PgServer::useShopDatabase(const QString &name)
{
    closeConnection(kShopConnection);
    runShop(shopConnection(port_, QStringLiteral("postgres")),
            QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name), {});
    // After this the name is set but the database does not exist: something has to create it
    // before shopExec() or shopRows(), since a failed connection ends the process.
    closeConnection(kShopConnection);
    shopDatabase_ = name;
}

void PgServer::shopExec(const QString &sql, std::initializer_list<QVariant> values)
{
    runShop(shopConnection(port_, shopDatabase_), sql, values);
}

QList<QStringList> PgServer::shopRows(const QString &sql, std::initializer_list<QVariant> values)
{
    QSqlQuery query = runShop(shopConnection(port_, shopDatabase_), sql, values);
    return textRows(query);
}

void PgServer::resetTables()
{
    // Dropping and creating anew empties the tables and also undoes changes a test made to their
    // columns.
    exec(QStringLiteral("DROP TABLE IF EXISTS lb_sptxm"));
    exec(QStringLiteral("DROP TABLE IF EXISTS lb_upsp"));
    exec(QStringLiteral("CREATE TABLE lb_sptxm (txm text, spmc text, gg text, dw text, scd text)"));
    exec(QStringLiteral("CREATE TABLE lb_upsp (txm text, spmc text, dw text, gg text, scd text, sj1 numeric)"));
}

void PgServer::exec(const QString &sql, std::initializer_list<QVariant> values)
{
    // This uses the connection start() opened and does not open it again, unlike the shop calls.
    // The SQL is always prepared, so it should hold a single command.
    QSqlQuery query(QSqlDatabase::database(kFixtureConnection, false));
    if (!query.prepare(sql))
        qFatal("%s: %s", qPrintable(sql), qPrintable(query.lastError().text()));
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (!query.exec())
        qFatal("%s: %s", qPrintable(sql), qPrintable(query.lastError().text()));
}

QList<QStringList> PgServer::rows(const QString &sql)
{
    QSqlQuery query(QSqlDatabase::database(kFixtureConnection, false));
    if (!query.exec(sql))
        qFatal("%s: %s", qPrintable(sql), qPrintable(query.lastError().text()));
    return textRows(query);
}

lb::UploadTimings quickUploadTimings()
{
    // Limits of two seconds and short pauses keep tests of a hung or lost server quick. slowCallMs
    // lies well below the deadline, 500 against 2000 ms, which leaves room for a call that is slow
    // but still completes.
    lb::UploadTimings timings;
    timings.connectTimeoutSeconds = 2;
    timings.statementTimeoutMs = 2000;
    timings.callDeadlineMs = 2000;
    timings.keepaliveIdleSeconds = 1;
    timings.pollMs = 50;
    timings.heartbeatMs = 300;
    timings.backoffFirstMs = 100;
    timings.backoffMaxMs = 800;
    timings.slowCallMs = 500;
    return timings;
}

void writeCatalogueSetting(const QString &home, const QString &connectionText, bool ownerOnly)
{
    const QString path = QDir(home).filePath(QStringLiteral("install.ini"));
    {
        // The block ends the QSettings object before the permissions are set, so that no later
        // write of its own can create or replace the file after them.
        QSettings ini(path, QSettings::IniFormat);
        ini.setValue(QStringLiteral("catalogue/connection"), connectionText);
        ini.setValue(QStringLiteral("catalogue/login_timeout"), 3);
        ini.sync();
    }
    // Gives mode 0600 or, with ownerOnly false, 0640, so that a test can also offer a file its
    // group can read.
    QFile::setPermissions(path, ownerOnly ? QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                          : QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);
}

} // namespace lbtest
