#pragma once

// What the master-data tests share: a till's store file beside the test's TempStore, the
// rows of any till's store, and a till joined or pulled once outside the link.

#include "shop_server/call_watchdog.h"
#include "shop_server/master_join.h"
#include "shop_server/master_local.h"
#include "shop_server/master_pull.h"
#include "shop_server/server_connection.h"
#include "store/schema.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QtTest>

namespace lbtest {

// Every row of a query on the store file, each column as text ("" for null).
inline QList<QStringList> tillRows(const QString &storePath, const QString &sql, const QVariantList &values = {})
{
    lb::MasterLocalStore local(storePath);
    QSqlQuery query = local.run(sql, values);
    QList<QStringList> rows;
    while (query.next()) {
        QStringList row;
        for (int i = 0; i < query.record().count(); ++i)
            row << query.value(i).toString();
        rows << row;
    }
    return rows;
}

inline void tillExec(const QString &storePath, const QString &sql, const QVariantList &values = {})
{
    lb::MasterLocalStore(storePath).run(sql, values);
}

// A second till's store, made as the program makes one, with its own origin.
class OtherTill {
public:
    explicit OtherTill(const QString &origin)
    {
        const QString name = QStringLiteral("other_till_%1").arg(reinterpret_cast<quintptr>(this));
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(path());
            if (!db.open() || lb::prepareStore(db).isValid())
                qFatal("other till's store not made");
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
        tillExec(path(), QStringLiteral("DELETE FROM outbox_origin"));
        tillExec(path(), QStringLiteral("INSERT INTO outbox_origin (origin) VALUES (?)"), {origin});
    }
    QString path() const { return dir_.filePath(QStringLiteral("mpdata.db")); }

private:
    QTemporaryDir dir_;
};

// The join and a single pull as the till's threads run them, here on the test's thread.
inline lb::JoinOutcome joinTill(const lb::ServerSettings &settings, const QString &storePath, bool mayReplaceLocal = true,
                                const lb::JoinProgress &progress = {})
{
    lb::CallWatchdog watchdog;
    lb::ServerConnection server(settings, lb::UploadTimings(), watchdog);
    lb::MasterLocalStore local(storePath);
    server.open();
    return lb::joinShop(server, local, settings.till, mayReplaceLocal, progress);
}

inline void pullOnce(const lb::ServerSettings &settings, const QString &storePath)
{
    lb::CallWatchdog watchdog;
    lb::ServerConnection server(settings, lb::UploadTimings(), watchdog);
    lb::MasterLocalStore local(storePath);
    server.open();
    lb::pullMasterChanges(server, local, settings.till);
}

} // namespace lbtest
