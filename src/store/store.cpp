/*
 * Opens and closes the store's single named connection, runs statements on it, words SQLite's
 * failures for the cashier and wraps transactions. openError_ is the gate between these parts:
 * while it holds a text, throwIfClosed refuses statements with it, and an empty one means the
 * opening got through. The kind of the open transaction and the mark of a queued entry are statics
 * shared by the whole program, so they describe one transaction at a time and go back to their
 * defaults when it ends.
 */
#include "store/store.h"

#include "store/bound_query.h"
#include "store/exact_sql.h"
#include "store/label_rule_table.h"
#include "store/master_write_gate.h"
#include "store/outbox_notice.h"
#include "store/prepared_query.h"
#include "store/schema.h"
#include "store/shift_record.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <sqlite3.h>

namespace lb {

QString Store::openError_ = QStringLiteral("数据库未打开");

namespace {

const QString kFailed = QStringLiteral("数据库操作失败，本次操作没有完成。请检查输入的内容后重试。");

// What happened and what to do, in the cashier's words, before the database's own text.
QString adviceFor(const QSqlError &error)
{
    bool numeric = false;
    const int extended = error.nativeErrorCode().toInt(&numeric);
    if (!numeric)
        return kFailed;
    // The low byte of an extended code is its primary code: SQLITE_CONSTRAINT_UNIQUE is 2067, and
    // 2067 & 0xff gives 19, SQLITE_CONSTRAINT.
    switch (extended & 0xff) { // primary SQLite result code
    case SQLITE_ERROR:         // an exact sum beyond 64 bits is the one integer overflow a statement meets
        if (error.databaseText() == QLatin1String("integer overflow"))
            return sumOutOfRangeText();
        return kFailed;
    case SQLITE_CONSTRAINT:
        // Only a duplicate key gets the advice to change the number; another refused constraint,
        // such as NOT NULL, falls back to the general text.
        if (extended == SQLITE_CONSTRAINT_UNIQUE || extended == SQLITE_CONSTRAINT_PRIMARYKEY)
            return QStringLiteral("编号已存在，数据没有保存。请换一个编号，或修改已有的那一条。");
        return kFailed;
    case SQLITE_FULL:
        return QStringLiteral("磁盘已满，数据没有保存。请清理磁盘空间后重试。");
    case SQLITE_READONLY:
        return QStringLiteral("数据库文件只读，数据没有保存。请检查文件的写入权限。");
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return QStringLiteral("数据库文件已损坏，请用备份恢复数据。");
    case SQLITE_IOERR:
        return QStringLiteral("读写数据库文件出错，数据没有保存。请检查磁盘后重试。");
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("数据库正忙，请稍后重试。");
    case SQLITE_CANTOPEN:
        return QStringLiteral("无法打开数据库文件，请检查文件和文件夹。");
    default:
        return kFailed;
    }
}

// Failures then carry SQLite's extended code, which tells a duplicate key from the other
// refused rows.
void reportExtendedCodes(const QSqlDatabase &db)
{
    const QVariant handle = db.driver()->handle();
    // The variant holds a sqlite3 pointer, so constData() points to that pointer. The type name is
    // compared first because the cast itself checks nothing.
    if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0)
        sqlite3_extended_result_codes(*static_cast<sqlite3 *const *>(handle.constData()), 1);
}

QString errorText(const QSqlError &error)
{
    // A commit the master write gate refused: its refusal is the whole story, and nothing
    // was written.
    if (error.nativeErrorCode() == QString::number(SQLITE_CONSTRAINT_COMMITHOOK))
        return masterWriteRefusal();
    const QString text = error.text().trimmed();
    return adviceFor(error) + QLatin1Char('\n') + (text.isEmpty() ? QStringLiteral("数据库错误") : text);
}

} // namespace

QString Store::open(const QString &filePath)
{
    // Opening again starts from no connection, no kept statements and no gate.
    close();
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QLatin1String(kConnectionName));
    const QFileInfo info(filePath);
    // Taken before anything can create the file: it decides below whether a failed opening may
    // delete it. A store that was already there is left in place.
    const bool existed = info.exists();
    if (!existed && !QDir().mkpath(info.absolutePath())) {
        openError_ = QStringLiteral("数据库文件 %1 无法使用：无法创建数据库文件夹 %2")
                         .arg(QDir::toNativeSeparators(filePath), QDir::toNativeSeparators(info.absolutePath()));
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
    QString error;
    if (!db.open()) {
        error = errorText(db.lastError());
    } else {
        reportExtendedCodes(db);
        if (const QSqlError prepared = prepareStore(db); prepared.isValid())
            error = errorText(prepared);
    }
    if (error.isEmpty()) {
        // Cleared before the shift records are built, since throwIfClosed would refuse statements
        // that go through Store until then. A failure below sets it again.
        openError_.clear();
        try {
            buildMissingShiftRecords(db);
        } catch (const ActionError &e) {
            error = e.text();
        }
    }
    if (!error.isEmpty()) {
        // Kept statements go before the close, because SQLite does not fully close a connection
        // that still has prepared statements.
        PreparedQuery::forgetAll();
        db.close();
        if (!existed)
            QFile::remove(filePath);
        openError_ = QStringLiteral("数据库文件 %1 无法使用：").arg(QDir::toNativeSeparators(filePath)) + error;
        return openError_;
    }
    // Attached last, so that the opening's own writes to schema and shift records run without the
    // gate.
    attachMasterWriteGate();
    return {};
}

void Store::close()
{
    detachMasterWriteGate();
    PreparedQuery::forgetAll();
    forgetKeptLabelRules();
    if (QSqlDatabase::contains(QLatin1String(kConnectionName))) {
        {
            // The inner block ends this handle before removeDatabase, which must not run while a
            // copy of the connection is alive. The false keeps Qt from opening the database just
            // to close it.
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

QString Store::failureText(const QSqlError &error)
{
    return errorText(error);
}

void Store::throwIfClosed()
{
    if (!openError_.isEmpty())
        throw ActionError(openError_);
}

QSqlQuery Store::run(const QString &sql, std::initializer_list<QVariant> values)
{
    return run(sql, QVariantList(values));
}

QSqlQuery Store::run(const QString &sql, const QVariantList &values)
{
    throwIfClosed();
    return runOn(database(), sql, values);
}

bool Store::next(QSqlQuery &query)
{
    if (query.next())
        return true;
    // QSqlQuery::next() returns false both at the end of the rows and on a failure; only lastError
    // tells the two apart.
    if (query.lastError().isValid())
        throw ActionError(errorText(query.lastError()));
    return false;
}

QVariant Store::scalar(const QString &sql, std::initializer_list<QVariant> values)
{
    PreparedQuery query = PreparedQuery::run(sql, values);
    return query.next() ? query.value(0) : QVariant();
}

namespace {

Transaction::Kind &openKind()
{
    static Transaction::Kind kind = Transaction::Kind::MasterEdit;
    return kind;
}

bool &entryQueued()
{
    static bool queued = false;
    return queued;
}

} // namespace

Transaction::Transaction(Kind kind)
{
    // IMMEDIATE takes the write lock at once, so a database busy with another writer is met here
    // and not halfway through the work. When this throws, the object was never constructed: its
    // destructor does not run, and the shared kind is unchanged.
    PreparedQuery::run(QStringLiteral("BEGIN IMMEDIATE"));
    open_ = true;
    openKind() = kind;
}

Transaction::~Transaction()
{
    if (open_) {
        // A plain query whose result is ignored, since PreparedQuery::run throws on failure and a
        // destructor must not.
        QSqlQuery rollback(Store::database());
        rollback.exec(QStringLiteral("ROLLBACK"));
        openKind() = Kind::MasterEdit;
        entryQueued() = false;
    }
}

void Transaction::noteEntryQueued()
{
    entryQueued() = true;
}

Transaction::Kind Transaction::current()
{
    return openKind();
}

void Transaction::commit()
{
    // Runs inside the still open transaction. If it or the COMMIT throws, open_ is still true and
    // the destructor rolls everything back.
    finishMasterWrites();
    PreparedQuery::run(QStringLiteral("COMMIT"));
    open_ = false;
    openKind() = Kind::MasterEdit;
    // The signal follows the COMMIT, so a listener finds the entry stored. The mark is cleared
    // before the signal, so a listener that starts a transaction of its own does not inherit it.
    if (std::exchange(entryQueued(), false))
        emit OutboxNotice::instance().entryCommitted();
}

} // namespace lb
