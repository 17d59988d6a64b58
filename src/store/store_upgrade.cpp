#include "store/store_upgrade.h"

#include "core/program_log.h"
#include "store/schema.h"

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
    OwnConnection(const QString &filePath, const QString &options)
        : name_(QStringLiteral("store-upgrade-%1").arg(++serial_))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
        db.setDatabaseName(filePath);
        db.setConnectOptions(options);
        db.open();
    }
    ~OwnConnection()
    {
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
    const bool hasTables = tables.exec(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'czy'"))
                           && tables.next() && tables.value(0).toInt() > 0;
    tables.finish();
    return hasTables && !storeIsCurrent(db);
}

QString upgradeStore(const QString &filePath, const StoreProgress &progress)
{
    qCInfo(lbStore).noquote() << QStringLiteral("升级数据库“%1”").arg(filePath);
    const OwnConnection connection(filePath, QString());
    QSqlDatabase db = connection.db();
    if (!db.isOpen()) {
        qCWarning(lbStore).noquote() << QStringLiteral("升级数据库失败：") + db.lastError().text();
        return db.lastError().text();
    }
    const QSqlError error = prepareStore(db, progress);
    if (error.isValid())
        qCWarning(lbStore).noquote() << QStringLiteral("升级数据库失败：") + error.text();
    else
        qCInfo(lbStore).noquote() << QStringLiteral("数据库已升级");
    return error.isValid() ? error.text() : QString();
}

} // namespace lb
