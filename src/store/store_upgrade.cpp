/*
 * Tells whether opening an existing store file would mean long work, and can do that work
 * beforehand on a connection apart from Store's. The check reads the file without write access;
 * the upgrade runs prepareStore first and the shift records second, and stops at the first failure
 * with its text.
 */
#include "store/store_upgrade.h"

#include "core/action_error.h"
#include "core/program_log.h"
#include "store/schema.h"
#include "store/shift_record.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <atomic>

namespace lb {
namespace {

// A connection to the file of its own, removed with the object.
class OwnConnection {
public:
    // The counter gives each object its own name (store-upgrade-1, store-upgrade-2), as
    // addDatabase would replace a connection of the same name. A failed open is not reported here:
    // upgradeStore asks isOpen(), and in storeNeedsUpgrade the first query fails.
    OwnConnection(const QString &filePath, const QString &options) : name_(QStringLiteral("store-upgrade-%1").arg(++serial_))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
        db.setDatabaseName(filePath);
        db.setConnectOptions(options);
        db.open();
    }
    ~OwnConnection()
    {
        // This temporary handle ends with the statement, before removeDatabase. Callers declare
        // the OwnConnection ahead of their handles and queries, so that those are destroyed first.
        QSqlDatabase::database(name_, false).close();
        QSqlDatabase::removeDatabase(name_);
    }
    QSqlDatabase db() const { return QSqlDatabase::database(name_, false); }

private:
    static inline std::atomic_int serial_ = 0;
    QString name_;
};

} // namespace

bool storeNeedsUpgrade(const QString &filePath)
{
    if (!QFileInfo(filePath).isFile())
        return false;
    const OwnConnection connection(filePath, QStringLiteral("QSQLITE_OPEN_READONLY"));
    QSqlDatabase db = connection.db();
    QSqlQuery tables(db);
    // A file without the table czy counts as new, and a file that cannot be read fails the query;
    // both answer false.
    const bool hasTables = tables.exec(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'czy'"))
                           && tables.next() && tables.value(0).toInt() > 0;
    tables.finish();
    if (!hasTables)
        return false;
    try {
        return !storeIsCurrent(db) || shiftRecordsToBuild(db);
    } catch (const ActionError &) {
        return false; // the opening tells what is wrong
    }
}

QString upgradeStore(const QString &filePath, const StoreProgress &progress)
{
    qCInfo(lbStore).noquote() << QStringLiteral("升级数据库“%1”").arg(filePath);
    const auto failed = [](const QString &why) {
        qCWarning(lbStore).noquote() << QStringLiteral("升级数据库失败：") + why;
        return why;
    };
    const OwnConnection connection(filePath, QString());
    QSqlDatabase db = connection.db();
    if (!db.isOpen())
        return failed(db.lastError().text());
    if (const QSqlError error = prepareStore(db, progress); error.isValid())
        return failed(error.text());
    try {
        buildMissingShiftRecords(db);
    } catch (const ActionError &e) {
        return failed(e.text());
    }
    qCInfo(lbStore).noquote() << QStringLiteral("数据库已升级");
    return {};
}

} // namespace lb
