#include "store/store.h"
#include "store/schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>

namespace lb {

QString Store::openError_ = QStringLiteral("数据库未打开");

namespace {

QString errorText(const QSqlError &error)
{
    const QString text = error.text().trimmed();
    return text.isEmpty() ? QStringLiteral("数据库错误") : text;
}

} // namespace

QString Store::open(const QString &filePath)
{
    close();
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QLatin1String(kConnectionName));
    const QFileInfo info(filePath);
    const bool existed = info.exists();
    if (!existed && !QDir().mkpath(info.absolutePath())) {
        openError_ = QStringLiteral("无法创建数据库文件夹：%1").arg(info.absolutePath());
        return openError_;
    }
    if (!existed) {
        // Made owner-only before SQLite opens it: its -wal and -shm files take the same mode.
        QFile file(filePath);
        if (file.open(QIODevice::WriteOnly))
            file.close();
        QFile::setPermissions(filePath, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    db.setDatabaseName(filePath);
    const QString error = db.open() ? prepareStore(db, !existed) : errorText(db.lastError());
    if (!error.isEmpty()) {
        db.close();
        if (!existed)
            QFile::remove(filePath); // a half-made store would skip the first-start rows next time
        openError_ = error;
        return openError_;
    }
    openError_.clear();
    return {};
}

void Store::close()
{
    if (QSqlDatabase::contains(QLatin1String(kConnectionName))) {
        {
            QSqlDatabase db = QSqlDatabase::database(QLatin1String(kConnectionName), false);
            db.close();
        }
        QSqlDatabase::removeDatabase(QLatin1String(kConnectionName));
    }
    openError_ = QStringLiteral("数据库未打开");
}

bool Store::isOpen()
{
    return openError_.isEmpty() && database().isOpen();
}

QSqlDatabase Store::database()
{
    return QSqlDatabase::database(QLatin1String(kConnectionName), false);
}

QSqlQuery Store::run(const QString &sql, std::initializer_list<QVariant> values)
{
    return run(sql, QVariantList(values));
}

QSqlQuery Store::run(const QString &sql, const QVariantList &values)
{
    if (!openError_.isEmpty())
        throw ActionError(openError_);
    QSqlQuery query(database());
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        throw ActionError(errorText(query.lastError()));
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (!query.exec())
        throw ActionError(errorText(query.lastError()));
    return query;
}

QVariant Store::scalar(const QString &sql, std::initializer_list<QVariant> values)
{
    QSqlQuery query = run(sql, values);
    return query.next() ? query.value(0) : QVariant();
}

Transaction::Transaction()
{
    Store::run(QStringLiteral("BEGIN IMMEDIATE"));
    open_ = true;
}

Transaction::~Transaction()
{
    if (open_) {
        QSqlQuery rollback(Store::database());
        rollback.exec(QStringLiteral("ROLLBACK"));
    }
}

void Transaction::commit()
{
    Store::run(QStringLiteral("COMMIT"));
    open_ = false;
}

} // namespace lb
