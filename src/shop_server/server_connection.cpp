#include "shop_server/server_connection.h"

#include "shop_server/login_refusal.h"
#include "shop_server/server_tables.h"
#include "shop_server/upload_failure.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <libpq-fe.h>

namespace lb {
namespace {

// A libpq connection option value, quoted as libpq reads it.
QString quotedOption(QString value)
{
    value.replace(u'\\', QStringLiteral("\\\\")).replace(u'\'', QStringLiteral("\\'"));
    return u'\'' + value + u'\'';
}

// The shop server's own refusals (a till number another store holds, an entry that does
// not fit its kind) come with SQLSTATEs of class LB and a text meant for the till's status.
bool isShopRefusal(const QSqlError &error)
{
    return error.nativeErrorCode().startsWith(QLatin1String("LB"));
}

// The server's message alone: libpq's text puts the severity before it and the context
// after it.
QString refusalText(const QSqlError &error)
{
    QString text = error.databaseText().section(u'\n', 0, 0);
    const qsizetype colon = text.indexOf(QLatin1String(":  "));
    if (colon >= 0 && colon < 10)
        text = text.mid(colon + 3);
    return text.trimmed();
}

PGconn *libpqConnection(const QString &name)
{
    const QVariant handle = QSqlDatabase::database(name, false).driver()->handle();
    // Qt 6 names the handle's type by the struct behind libpq's typedef.
    if (qstrcmp(handle.typeName(), "pg_conn*") != 0 && qstrcmp(handle.typeName(), "PGconn*") != 0)
        return nullptr;
    return *static_cast<PGconn *const *>(handle.constData());
}

} // namespace

ServerConnection::ServerConnection(const ServerSettings &settings, const UploadTimings &timings, CallWatchdog &watchdog)
    : settings_(settings), timings_(timings), watchdog_(watchdog),
      name_(QStringLiteral("shop_server_%1").arg(reinterpret_cast<quintptr>(this)))
{
}

ServerConnection::~ServerConnection()
{
    close();
    if (QSqlDatabase::contains(name_))
        QSqlDatabase::removeDatabase(name_);
}

QSqlDriver *ServerConnection::driver() const
{
    return QSqlDatabase::database(name_, false).driver();
}

int ServerConnection::socket() const
{
    PGconn *connection = libpqConnection(name_);
    return connection ? PQsocket(connection) : -1;
}

void ServerConnection::open()
{
    QSqlDatabase db = QSqlDatabase::contains(name_) ? QSqlDatabase::database(name_, false)
                                                    : QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name_);
    QStringList options{QStringLiteral("connect_timeout=%1").arg(timings_.connectTimeoutSeconds),
                        QStringLiteral("keepalives=1"),
                        QStringLiteral("keepalives_idle=%1").arg(timings_.keepaliveIdleSeconds),
                        QStringLiteral("keepalives_interval=2"),
                        QStringLiteral("keepalives_count=3"),
                        QStringLiteral("application_name=%1")
                            .arg(quotedOption(QStringLiteral("lbpos till %1").arg(settings_.till)))};
    if (!settings_.sslmode.isEmpty())
        options << QStringLiteral("sslmode=%1").arg(quotedOption(settings_.sslmode));
    if (!settings_.sslrootcert.isEmpty())
        options << QStringLiteral("sslrootcert=%1").arg(quotedOption(settings_.sslrootcert));
    if (!settings_.service.isEmpty()) {
        options << QStringLiteral("service=%1").arg(quotedOption(settings_.service));
        db.setHostName(QString());
        db.setDatabaseName(QString());
        db.setUserName(QString());
        db.setPassword(QString());
    } else {
        db.setHostName(settings_.host);
        db.setPort(settings_.port);
        db.setDatabaseName(settings_.database);
        db.setUserName(settings_.user);
        db.setPassword(settings_.password);
    }
    db.setConnectOptions(options.join(u';'));
    if (!db.open()) {
        const QString refused = loginRefusal(db.lastError().text(), settings_.user, settings_.database);
        if (!refused.isEmpty())
            throw UploadFailure{refused, true};
        throw UploadFailure{QStringLiteral("无法连接商店服务器：") + db.lastError().text()};
    }
    // A server that let this till in without its password is not the shop's server as
    // set up (or one trusting every login): nothing goes to it.
    PGconn *connection = libpqConnection(name_);
    if (!settings_.password.isEmpty() && connection && !PQconnectionUsedPassword(connection)) {
        db.close();
        throw UploadFailure{
            QStringLiteral("服务器没有要密码就让本机登录了：它可能不是本店的商店服务器，或它的 pg_hba.conf 信任所有登录。"
                           "本机不向它上传，待上传的记录都保留着；请检查 install.ini 中 [server] 的 host，"
                           "并让服务器用 scram-sha-256 验证收银机"),
            true};
    }
    open_ = true;
    run(QStringLiteral("SET statement_timeout = %1").arg(timings_.statementTimeoutMs));
    checkSchema();
}

void ServerConnection::checkSchema()
{
    // A database without the shop's tables is a setup to finish, not a server that is away.
    if (!run(QStringLiteral("SELECT to_regclass('lb_schema') IS NOT NULL")).value(0).value(0).toBool()) {
        close();
        throw UploadFailure{QStringLiteral(
                                "商店服务器的数据库还没有建好：请在服务器上运行 shop-server.sh，待上传的记录都保留着"),
                            true};
    }
    const QList<QVariantList> rows = run(QStringLiteral("SELECT version FROM lb_schema"));
    const int version = rows.size() == 1 ? rows.first().value(0).toInt() : 0;
    if (version > kServerSchemaVersion) {
        close();
        throw UploadFailure{QStringLiteral(
                                "商店服务器的数据库版本是 %1，本程序只认识版本 %2：请先升级收银程序，待上传的记录都保留着")
                                .arg(version)
                                .arg(kServerSchemaVersion),
                            true};
    }
    if (version < kServerSchemaVersion) {
        close();
        throw UploadFailure{QStringLiteral("商店服务器的数据库版本是 %1，需要升级到版本 %2：请在服务器上再运行一次 "
                                           "shop-server.sh，待上传的记录都保留着")
                                .arg(version)
                                .arg(kServerSchemaVersion),
                            true};
    }
}

void ServerConnection::close()
{
    if (!QSqlDatabase::contains(name_))
        return;
    QSqlDatabase db = QSqlDatabase::database(name_, false);
    if (db.isOpen()) {
        // Saying goodbye is a call too: a hung server must not keep it.
        watchdog_.arm(socket(), std::chrono::milliseconds(timings_.callDeadlineMs));
        db.close();
        watchdog_.disarm();
    }
    open_ = false;
}

QList<QVariantList> ServerConnection::run(const QString &sql, const QVariantList &values)
{
    QList<QVariantList> rows;
    QString failure;
    QString refusal;
    watchdog_.arm(socket(), std::chrono::milliseconds(timings_.callDeadlineMs));
    {
        // Made and gone inside the watch: dropping a prepared statement talks to the server.
        QSqlQuery query(QSqlDatabase::database(name_, false));
        query.setForwardOnly(true);
        // Numeric values come as their exact text, never as a double.
        query.setNumericalPrecisionPolicy(QSql::HighPrecision);
        bool done = values.isEmpty() ? query.exec(sql) : query.prepare(sql);
        if (done && !values.isEmpty()) {
            for (const QVariant &value : values)
                query.addBindValue(value);
            done = query.exec();
        }
        // QPSQL refuses every call on a connection libpq has found broken (between calls,
        // dropping a prepared statement) as "database not open", with no error: still a
        // failure, or the call would pass for a statement that returned no rows.
        if (!done && isShopRefusal(query.lastError()))
            refusal = refusalText(query.lastError());
        else if (!done)
            failure = query.lastError().isValid() ? query.lastError().text() : QStringLiteral("连接已断开");
        // The record is made anew at each call: read once, not at every value.
        const int width = done ? query.record().count() : 0;
        while (done && query.next()) {
            QVariantList row;
            row.reserve(width);
            for (int i = 0; i < width; ++i)
                row << query.value(i);
            rows << row;
        }
        // Rows come one by one: a server that goes away while they come fails the
        // call here, not at exec(), and the rows read so far are not the answer.
        if (done && query.lastError().isValid())
            failure = query.lastError().text();
    }
    watchdog_.disarm();
    if (!refusal.isEmpty()) {
        close();
        throw UploadFailure{refusal, true};
    }
    if (!failure.isEmpty()) {
        close();
        throw UploadFailure{QStringLiteral("商店服务器出错：") + failure};
    }
    return rows;
}

} // namespace lb
