#include "store/prepared_query.h"

#include "store/store.h"

#include <QHash>
#include <QSqlDriver>
#include <QSqlError>
#include <memory>
#include <sqlite3.h>
#include <unordered_map>

namespace lb {
namespace {

// Not a hard limit: busy statements are never dropped, so the map can grow past it.
constexpr std::size_t kMostKept = 256;

struct KeptStatements {
    sqlite3 *connection = nullptr;
    std::unordered_map<QString, std::unique_ptr<PreparedQuery::Kept>> bySql;
    // The texts bySql holds, by where their characters lie: a caller passing the very
    // string again (a literal, a static statement) is found without hashing the text.
    // The map's own key keeps those characters alive and unchanged.
    QHash<const QChar *, std::pair<qsizetype, PreparedQuery::Kept *>> byText;
};

KeptStatements &kept()
{
    static KeptStatements statements;
    return statements;
}

sqlite3 *storeHandle()
{
    const QSqlDatabase db = Store::database();
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        throw ActionError(QStringLiteral("数据库未打开"));
    return *static_cast<sqlite3 *const *>(handle.constData());
}

[[noreturn]] void fail(sqlite3 *db)
{
    throw ActionError(
        Store::failureText(QSqlError(QString(), QString::fromUtf8(sqlite3_errmsg(db)), QSqlError::StatementError,
                                     QString::number(sqlite3_extended_errcode(db)))));
}

sqlite3_stmt *prepare(sqlite3 *db, const QString &sql)
{
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v3(db, text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT, &statement, nullptr)
        != SQLITE_OK)
        fail(db);
    return statement;
}

// Each value read in place by its kind, without a conversion call: a posting binds a
// thousand of them.
template <typename T> const T &held(const QVariant &value)
{
    return *static_cast<const T *>(value.constData());
}

int bind(PreparedQuery::Kept &kept, int position, const QVariant &value)
{
    sqlite3_stmt *statement = kept.statement;
    // A position beyond the statement's parameters: SQLite's own refusal tells of it.
    if (value.isNull() || position > kept.bound.size())
        return sqlite3_bind_null(statement, position);
    switch (value.typeId()) {
    case QMetaType::LongLong:
        return sqlite3_bind_int64(statement, position, held<qlonglong>(value));
    case QMetaType::Int:
        return sqlite3_bind_int64(statement, position, held<int>(value));
    case QMetaType::Bool:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return sqlite3_bind_int64(statement, position, value.toLongLong());
    case QMetaType::Double:
        return sqlite3_bind_double(statement, position, held<double>(value));
    case QMetaType::Float:
        return sqlite3_bind_double(statement, position, value.toDouble());
    case QMetaType::QByteArray: {
        kept.boundTexts[position - 1] = QString();
        const QByteArray &bytes = kept.bound[position - 1] = held<QByteArray>(value);
        return sqlite3_bind_blob(statement, position, bytes.constData(), int(bytes.size()), SQLITE_STATIC);
    }
    case QMetaType::QString: {
        // The same characters as last time (the string is shared, so unchanged): the same bytes.
        const QString &text = held<QString>(value);
        QString &madeFrom = kept.boundTexts[position - 1];
        if (madeFrom.constData() != text.constData() || madeFrom.size() != text.size()) {
            kept.bound[position - 1] = text.toUtf8();
            madeFrom = text;
        }
        const QByteArray &bytes = kept.bound[position - 1];
        return sqlite3_bind_text(statement, position, bytes.constData(), int(bytes.size()), SQLITE_STATIC);
    }
    default: {
        kept.boundTexts[position - 1] = QString();
        const QByteArray &text = kept.bound[position - 1] = value.toString().toUtf8();
        return sqlite3_bind_text(statement, position, text.constData(), int(text.size()), SQLITE_STATIC);
    }
    }
}

} // namespace

PreparedQuery::Kept::~Kept()
{
    sqlite3_finalize(statement);
}

PreparedQuery PreparedQuery::run(const QString &sql, std::initializer_list<QVariant> values)
{
    return run(sql, values.begin(), qsizetype(values.size()));
}

PreparedQuery PreparedQuery::run(const QString &sql, const QVariantList &values)
{
    return run(sql, values.constData(), values.size());
}

PreparedQuery PreparedQuery::run(const QString &sql, const QVariant *values, qsizetype count)
{
    Store::throwIfClosed();
    KeptStatements &statements = kept();
    // Store::open and Store::close forget the kept statements, and with them the handle.
    if (!statements.connection)
        statements.connection = storeHandle();
    sqlite3 *db = statements.connection;
    Kept *kept = nullptr;
    if (const auto same = statements.byText.constFind(sql.constData());
        same != statements.byText.constEnd() && same->first == sql.size()) {
        kept = same->second;
    } else {
        auto found = statements.bySql.find(sql);
        if (found == statements.bySql.end()) {
            // The program's statements are a fixed set; texts made at run time must not
            // pile up: past the bound the idle ones are dropped and prepared again on use.
            if (statements.bySql.size() >= kMostKept) {
                std::erase_if(statements.bySql, [](const auto &entry) { return !entry.second->busy; });
                statements.byText.clear();
            }
            auto fresh = std::make_unique<Kept>();
            fresh->statement = prepare(db, sql);
            found = statements.bySql.emplace(sql, std::move(fresh)).first;
        }
        kept = found->second.get();
        statements.byText.insert(found->first.constData(), {found->first.size(), kept});
    }
    PreparedQuery handle =
        kept->busy ? PreparedQuery(new Kept{prepare(db, sql), false, {}, {}}, true) : PreparedQuery(kept, false);
    handle.kept_->busy = true;
    Kept &bound = *handle.kept_;
    sqlite3_stmt *statement = bound.statement;
    const int parameters = sqlite3_bind_parameter_count(statement);
    if (bound.bound.size() < parameters) {
        bound.bound.resize(parameters);
        bound.boundTexts.resize(parameters);
    }
    for (qsizetype i = 0; i < count; ++i)
        if (bind(bound, int(i) + 1, values[i]) != SQLITE_OK)
            fail(db);
    // A parameter given no value is NULL, whatever the statement's last run bound.
    for (int i = int(count) + 1; i <= parameters; ++i)
        sqlite3_bind_null(statement, i);
    handle.stepped_ = sqlite3_step(statement);
    if (handle.stepped_ != SQLITE_ROW && handle.stepped_ != SQLITE_DONE)
        fail(db);
    return handle;
}

void PreparedQuery::forgetAll()
{
    kept().byText.clear();
    kept().bySql.clear();
    kept().connection = nullptr;
}

PreparedQuery::PreparedQuery(PreparedQuery &&other) noexcept : kept_(other.kept_), own_(other.own_), stepped_(other.stepped_)
{
    other.kept_ = nullptr;
}

PreparedQuery::~PreparedQuery()
{
    if (!kept_)
        return;
    if (own_) {
        delete kept_;
        return;
    }
    sqlite3_reset(kept_->statement); // its values stay bound until the next run binds anew
    kept_->busy = false;
}

// The first call uses up the step run() took; -1, which is no SQLite result code, marks it as
// used. With two rows, call one returns the saved row, call two steps to the second and call three
// returns false. Stop there: stepping a finished statement starts it afresh.
bool PreparedQuery::next()
{
    int result = stepped_;
    stepped_ = -1;
    if (result < 0)
        result = sqlite3_step(kept_->statement);
    if (result == SQLITE_ROW)
        return true;
    if (result == SQLITE_DONE)
        return false;
    fail(sqlite3_db_handle(kept_->statement));
}

namespace {

constexpr qsizetype kMostTextsKept = 4096;

// One call into the connection for the column, its kind and contents read from the value
// itself: the store's connection is only ever used from one thread, and every sale's
// lines are read this way after every scan.
QVariant valueOf(sqlite3_stmt *statement, int column, PreparedQuery::Texts *texts)
{
    sqlite3_value *value = sqlite3_column_value(statement, column);
    switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_value_int64(value)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_value_double(value));
    case SQLITE_NULL:
        return QVariant();
    default: {
        const QByteArrayView utf8(reinterpret_cast<const char *>(sqlite3_value_text(value)), sqlite3_value_bytes(value));
        return QVariant(texts ? texts->textOf(utf8) : QString::fromUtf8(utf8));
    }
    }
}

} // namespace

QString PreparedQuery::Texts::textOf(QByteArrayView utf8)
{
    const auto found = made_.constFind(QByteArray::fromRawData(utf8.data(), utf8.size()));
    if (found != made_.constEnd())
        return *found;
    if (made_.size() >= kMostTextsKept)
        made_.clear();
    return *made_.insert(utf8.toByteArray(), QString::fromUtf8(utf8));
}

QVariant PreparedQuery::value(int column) const
{
    return valueOf(kept_->statement, column, nullptr);
}

PreparedQuery::Stored PreparedQuery::storedAt(int column) const
{
    sqlite3_value *value = sqlite3_column_value(kept_->statement, column); // one call, as value() does
    switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER:
        return {Kind::Integer, sqlite3_value_int64(value), 0, {}};
    case SQLITE_FLOAT:
        return {Kind::Real, 0, sqlite3_value_double(value), {}};
    case SQLITE_TEXT:
        return {Kind::Text, 0, 0,
                QByteArrayView(reinterpret_cast<const char *>(sqlite3_value_text(value)), sqlite3_value_bytes(value))};
    case SQLITE_BLOB:
        return {Kind::Blob, 0, 0,
                QByteArrayView(static_cast<const char *>(sqlite3_value_blob(value)), sqlite3_value_bytes(value))};
    default:
        return {};
    }
}

// Matches without regard to ASCII case and takes the first column of that name. An unknown name
// gives a null value, just as a NULL in the row does.
QVariant PreparedQuery::value(const QString &name) const
{
    const QByteArray wanted = name.toUtf8();
    for (int i = 0; i < sqlite3_column_count(kept_->statement); ++i)
        if (qstricmp(sqlite3_column_name(kept_->statement, i), wanted.constData()) == 0)
            return value(i);
    return QVariant();
}

QList<QList<QVariant>> PreparedQuery::remainingRows(Texts *texts)
{
    const int columns = sqlite3_column_count(kept_->statement);
    QList<QList<QVariant>> rows;
    while (next()) {
        QList<QVariant> row;
        row.reserve(columns + 1); // room for a holder's own value (HeldRows' position) without a move
        for (int i = 0; i < columns; ++i)
            row << valueOf(kept_->statement, i, texts);
        rows << std::move(row);
    }
    return rows;
}

} // namespace lb
