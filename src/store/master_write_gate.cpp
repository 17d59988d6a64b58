#include "store/master_write_gate.h"

#include "core/action_error.h"
#include "core/blocking_waits.h"
#include "store/store.h"

#include <QSqlDriver>
#include <QVarLengthArray>

#define SQLITE_ENABLE_PREUPDATE_HOOK
#include <sqlite3.h>

#include <cstring>
#include <map>
#include <utility>

namespace lb {
namespace {

const QString kNotJoined = QStringLiteral("本机还没有加入商店服务器，不能修改商品资料。");
const QString kUnreachable = QStringLiteral("商店服务器未连接，不能修改商品资料。");
const QString kUndeclaredEntry = QStringLiteral("程序内部错误：一次未声明为过账的修改写了上传记录，数据没有保存。");

// A transaction gathers this many changes before they go to the server: a large import
// goes up in steps and is never held whole.
constexpr qsizetype kBatch = 1000;
// A master edit's counted changes wait for the commit, each row's last values alone; one
// that changes more rows than this sends them as it goes, so that memory stays bounded.
constexpr size_t kCountedHeld = 20000;

// An update of counted columns, without the values before it for the server to compare.
MasterChange countedUpdate(const MasterTable *table, const QString &key, const QVariantMap &figures)
{
    return {MasterChange::Kind::Update, table, key, key, figures, {}};
}

// Copies the value out, since SQLite's own object is good only while the hook runs.
QVariant valueOf(sqlite3_value *value)
{
    switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER:
        return qint64(sqlite3_value_int64(value));
    case SQLITE_FLOAT:
        return sqlite3_value_double(value);
    case SQLITE_TEXT:
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(value)), sqlite3_value_bytes(value));
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char *>(sqlite3_value_blob(value)), sqlite3_value_bytes(value));
    default:
        return QVariant();
    }
}

// Decides whether a column really changed. NULL equals only NULL, and an integer equals a real of
// the same value, so 5 and 5.0 are no change, while the number 5 and the text "5" are one. Two
// integers are compared as integers, without the rounding a double brings to large ones.
bool sameValue(const QVariant &a, const QVariant &b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    const bool numberA = a.typeId() == QMetaType::LongLong || a.typeId() == QMetaType::Double;
    const bool numberB = b.typeId() == QMetaType::LongLong || b.typeId() == QMetaType::Double;
    if (numberA && numberB && (a.typeId() == QMetaType::Double || b.typeId() == QMetaType::Double))
        return a.toDouble() == b.toDouble();
    return a.typeId() == b.typeId() && a == b;
}

// The same stored value on both sides, told without making either a QVariant: the
// columns an update leaves alone are most of every row it changes. Anything else is
// compared as sameValue compares it.
bool sameStored(sqlite3_value *a, sqlite3_value *b)
{
    const int type = sqlite3_value_type(a);
    if (type != sqlite3_value_type(b))
        return false;
    switch (type) {
    case SQLITE_NULL:
        return true;
    case SQLITE_INTEGER:
        return sqlite3_value_int64(a) == sqlite3_value_int64(b);
    case SQLITE_FLOAT:
        return sqlite3_value_double(a) == sqlite3_value_double(b);
    default: {
        const auto bytes = [type](sqlite3_value *v) {
            return type == SQLITE_TEXT ? static_cast<const void *>(sqlite3_value_text(v)) : sqlite3_value_blob(v);
        };
        const void *bytesA = bytes(a);
        const void *bytesB = bytes(b);
        const int size = sqlite3_value_bytes(a);
        return size == sqlite3_value_bytes(b) && (size == 0 || std::memcmp(bytesA, bytesB, size_t(size)) == 0);
    }
    }
}

QString keyText(const QVariant &value)
{
    return value.isNull() ? QString() : value.toString();
}

// A master table as this store has it: its columns' places, read once at installing
// (the hooks may not run statements).
struct StoredTable {
    const MasterTable *table = nullptr;
    QList<int> places; // the store's column index of each of table->columns, -1 when missing
    int keyPlace = -1; // -1: the one-row table
};

class MasterWriteGate {
public:
    MasterWriteGate(sqlite3 *db, MasterWriteSink &sink);
    ~MasterWriteGate();
    QString refusal() const { return refusal_; }
    // Hands the transaction's changes to the sink and has it commit them, before the
    // store's COMMIT and outside SQLite's hooks; throws ActionError with the refusal.
    void finish();

private:
    static void preupdate(void *gate, sqlite3 *db, int op, const char *database, const char *table, sqlite3_int64,
                          sqlite3_int64);
    static int commitHook(void *gate);
    static void rollbackHook(void *gate);

    void capture(int op, const char *table);
    void captureRow(int op, const StoredTable &stored);
    void addCounted(const StoredTable &stored, const QString &key, const QVariantMap &values);
    void push(MasterChange change);
    void flush();
    bool commit();
    void refuse(const QString &text);
    void reset();
    bool joined();
    static bool posting() { return Transaction::current() == Transaction::Kind::Posting; }
    const StoredTable *storedTable(const char *name) const;

    sqlite3 *db_;
    // Null when it could not be opened; joined() then refuses.
    sqlite3 *reader_ = nullptr;
    // Not owned: the sink has to outlive the gate.
    MasterWriteSink *sink_;
    QList<StoredTable> tables_;
    // Left alone by reset(), so the text can still be read after the rollback that follows a
    // refusal.
    QString refusal_;

    // The transaction under way.
    QList<MasterChange> pending_;
    std::map<std::pair<const MasterTable *, QString>, QVariantMap> counted_;
    bool countedSent_ = false; // more counted rows than kCountedHeld: sent as they came
    // A batch has gone to the sink, so the sink needs a commit even when nothing is pending.
    bool sent_ = false;
    // Further changes are ignored and the commit fails, until the rollback clears this.
    bool refused_ = false;
    bool joinChecked_ = false;
};

MasterWriteGate::MasterWriteGate(sqlite3 *db, MasterWriteSink &sink) : db_(db), sink_(&sink)
{
    for (const MasterTable &table : masterTables()) {
        // Places start at -1, and stay so for a column or a whole table this store does not have.
        StoredTable stored{&table, QList<int>(table.columns.size(), -1), -1};
        sqlite3_stmt *info = nullptr;
        const QByteArray sql = QStringLiteral("PRAGMA table_info(%1)").arg(table.name).toUtf8();
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &info, nullptr) == SQLITE_OK) {
            while (sqlite3_step(info) == SQLITE_ROW) {
                const QString column = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(info, 1)));
                const qsizetype at = table.columns.indexOf(column);
                // Column 0 of table_info is the column's index, the number the preupdate calls in
                // captureRow take.
                if (at >= 0)
                    stored.places[at] = sqlite3_column_int(info, 0);
                if (column == table.key)
                    stored.keyPlace = sqlite3_column_int(info, 0);
            }
        }
        sqlite3_finalize(info);
        tables_ << stored;
    }
    // Whether the store has joined is read on a connection of the gate's own: the hooks
    // may not use the store's.
    if (sqlite3_open_v2(sqlite3_db_filename(db, "main"), &reader_, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // A failed open can still hand back a handle, which has to be closed.
        sqlite3_close(reader_);
        reader_ = nullptr;
    }
    // The hooks keep a bare pointer to this object, so it must stay where it is until the
    // destructor takes them off.
    sqlite3_preupdate_hook(db_, &MasterWriteGate::preupdate, this);
    sqlite3_commit_hook(db_, &MasterWriteGate::commitHook, this);
    sqlite3_rollback_hook(db_, &MasterWriteGate::rollbackHook, this);
}

// Calls into db_, so the store's connection must still be open when the gate goes.
MasterWriteGate::~MasterWriteGate()
{
    sqlite3_preupdate_hook(db_, nullptr, nullptr);
    sqlite3_commit_hook(db_, nullptr, nullptr);
    sqlite3_rollback_hook(db_, nullptr, nullptr);
    sqlite3_close(reader_);
}

const StoredTable *MasterWriteGate::storedTable(const char *name) const
{
    for (const StoredTable &stored : tables_)
        if (stored.table->name == QLatin1String(name))
            return &stored;
    return nullptr;
}

void MasterWriteGate::preupdate(void *gate, sqlite3 *, int op, const char *database, const char *table, sqlite3_int64,
                                sqlite3_int64)
{
    if (std::strcmp(database, "main") != 0)
        return;
    auto *self = static_cast<MasterWriteGate *>(gate);
    const BlockingWaits inHook;
    try {
        self->capture(op, table);
    } catch (const ActionError &e) {
        self->refuse(e.text());
    } catch (...) {
        self->refuse(kUnreachable);
    }
}

void MasterWriteGate::capture(int op, const char *table)
{
    if (refused_)
        return;
    if (op == SQLITE_INSERT && std::strcmp(table, "outbox") == 0) {
        // Only a posting's entry carries its counted figures: any other would count them twice.
        if (!posting())
            throw ActionError(kUndeclaredEntry);
        return;
    }
    if (const StoredTable *stored = storedTable(table))
        captureRow(op, *stored);
}

void MasterWriteGate::captureRow(int op, const StoredTable &stored)
{
    const MasterTable &table = *stored.table;
    const auto storedValue = [&](bool after, int place) {
        sqlite3_value *value = nullptr;
        if (place >= 0)
            (after ? sqlite3_preupdate_new : sqlite3_preupdate_old)(db_, place, &value);
        return value;
    };
    const auto read = [&](bool after, int place) {
        sqlite3_value *value = storedValue(after, place);
        return value ? valueOf(value) : QVariant();
    };
    const auto key = [&](bool after) {
        return stored.keyPlace < 0 ? QStringLiteral("1") : keyText(read(after, stored.keyPlace));
    };
    MasterChange change;
    change.table = &table;
    if (op == SQLITE_DELETE) {
        change.kind = MasterChange::Kind::Delete;
        change.key = change.newKey = key(false);
        counted_.erase({&table, change.key});
        push(change);
        return;
    }
    if (op == SQLITE_INSERT) {
        change.kind = MasterChange::Kind::Insert;
        change.key = change.newKey = key(true);
        for (int i = 0; i < table.columns.size(); ++i)
            if (stored.places.at(i) >= 0)
                change.values.insert(table.columns.at(i), read(true, stored.places.at(i)));
        counted_.erase({&table, change.key});
        push(change);
        return;
    }
    // The columns that may have changed, told from the values as stored.
    QVarLengthArray<int, 32> changed;
    bool onlyCounted = true;
    for (int i = 0; i < table.columns.size(); ++i) {
        const int place = stored.places.at(i);
        if (place < 0)
            continue;
        sqlite3_value *storedBefore = storedValue(false, place);
        sqlite3_value *storedAfter = storedValue(true, place);
        if (storedBefore && storedAfter && sameStored(storedBefore, storedAfter))
            continue;
        changed << i;
        onlyCounted = onlyCounted && table.counted.contains(table.columns.at(i));
    }
    const auto sameKey = [&] {
        if (stored.keyPlace < 0)
            return true;
        sqlite3_value *before = storedValue(false, stored.keyPlace);
        sqlite3_value *after = storedValue(true, stored.keyPlace);
        return before && after && sameStored(before, after);
    };
    // A posting's stock and balances travel as its entry's effects: nothing to keep.
    if (posting() && onlyCounted && sameKey())
        return;
    change.key = key(false);
    change.newKey = key(true);
    QVariantMap counted;
    for (const int i : changed) {
        const int place = stored.places.at(i);
        const QVariant after = read(true, place);
        const QVariant before = read(false, place);
        if (sameValue(before, after))
            continue;
        const QString &column = table.columns.at(i);
        if (table.counted.contains(column)) {
            counted.insert(column, after);
            continue;
        }
        change.values.insert(column, after);
        change.before.insert(column, before);
    }
    if (!change.values.isEmpty()) {
        if (change.key != change.newKey) {
            // The counted figures held for the row follow it to its new key.
            const auto held = counted_.find({&table, change.key});
            if (held != counted_.end()) {
                QVariantMap values = held->second;
                counted_.erase(held);
                counted_[{&table, change.newKey}] = values;
            }
        }
        push(change);
    }
    if (!counted.isEmpty())
        addCounted(stored, change.newKey, counted);
}

void MasterWriteGate::addCounted(const StoredTable &stored, const QString &key, const QVariantMap &values)
{
    if (posting())
        return; // its entry's effects carry them
    if (countedSent_) {
        push(countedUpdate(stored.table, key, values));
        return;
    }
    QVariantMap &held = counted_[{stored.table, key}];
    held.insert(values);
    if (counted_.size() <= kCountedHeld)
        return;
    countedSent_ = true;
    for (const auto &[row, figures] : std::exchange(counted_, {}))
        push(countedUpdate(row.first, row.second, figures));
}

void MasterWriteGate::push(MasterChange change)
{
    // The order here is the order of replay, so changes are only ever added at the end.
    pending_ << std::move(change);
    if (pending_.size() >= kBatch)
        flush();
}

// Tells a store that has not joined (no row) from one that could not be read, which throws. The
// reader sees committed data only, not a shop_join row written in the transaction under way.
bool MasterWriteGate::joined()
{
    if (!reader_)
        throw ActionError(kNotJoined);
    sqlite3_stmt *statement = nullptr;
    int step = sqlite3_prepare_v2(reader_, "SELECT 1 FROM shop_join LIMIT 1", -1, &statement, nullptr);
    if (step == SQLITE_OK)
        step = sqlite3_step(statement);
    sqlite3_finalize(statement);
    // A failed prepare leaves its error code in step and so ends here too.
    if (step != SQLITE_ROW && step != SQLITE_DONE)
        throw ActionError(QStringLiteral("读不出本机是否已加入商店服务器，数据没有保存：")
                          + QString::fromUtf8(sqlite3_errmsg(reader_)));
    return step == SQLITE_ROW;
}

void MasterWriteGate::flush()
{
    // With nothing to send the join is not asked for, so a store that has not joined can still
    // commit other work.
    if (pending_.isEmpty())
        return;
    // Asked once in a transaction, before the first batch leaves.
    if (!joinChecked_) {
        if (!joined())
            throw ActionError(kNotJoined);
        joinChecked_ = true;
    }
    sent_ = true;
    sink_->send(std::exchange(pending_, {}));
}

int MasterWriteGate::commitHook(void *gate)
{
    const BlockingWaits inHook;
    return static_cast<MasterWriteGate *>(gate)->commit() ? 0 : 1;
}

void MasterWriteGate::finish()
{
    if (refused_)
        throw ActionError(refusal_);
    try {
        if (!posting()) {
            for (const auto &[row, figures] : std::exchange(counted_, {}))
                push(countedUpdate(row.first, row.second, figures));
        }
        if (pending_.isEmpty() && !sent_)
            return;
        flush();
        sink_->commit();
        // On the server now: the commit hook finds nothing left to send.
        sent_ = false;
    } catch (const ActionError &e) {
        refuse(e.text());
        throw;
    } catch (...) {
        refuse(kUnreachable);
        throw ActionError(kUnreachable);
    }
}

bool MasterWriteGate::commit()
{
    try {
        if (refused_)
            return false;
        if (!posting()) {
            for (const auto &[row, figures] : std::exchange(counted_, {}))
                push(countedUpdate(row.first, row.second, figures));
        }
        if (pending_.isEmpty() && !sent_) {
            reset();
            return true; // nothing for the server: a sale, a handover, the reports
        }
        flush();
        // Should the store's own COMMIT fail after this (a full disk), the change is on the
        // server all the same and comes down to this till with the next pull.
        sink_->commit();
        reset();
        return true;
    } catch (const ActionError &e) {
        refuse(e.text());
    } catch (...) {
        refuse(kUnreachable);
    }
    return false;
}

void MasterWriteGate::rollbackHook(void *gate)
{
    const BlockingWaits inHook;
    auto *self = static_cast<MasterWriteGate *>(gate);
    self->sink_->rollback();
    self->reset();
}

void MasterWriteGate::refuse(const QString &text)
{
    refusal_ = text;
    refused_ = true;
    pending_.clear();
    counted_.clear();
    sink_->rollback();
}

void MasterWriteGate::reset()
{
    pending_.clear();
    counted_.clear();
    countedSent_ = sent_ = refused_ = joinChecked_ = false;
}

// The sink stays while the gate follows the store's connection through a close and an
// open (a restore that failed opens the store again).
std::unique_ptr<MasterWriteSink> &theSink()
{
    static std::unique_ptr<MasterWriteSink> sink;
    return sink;
}

std::unique_ptr<MasterWriteGate> &theGate()
{
    static std::unique_ptr<MasterWriteGate> gate;
    return gate;
}

} // namespace

void installMasterWriteGate(std::unique_ptr<MasterWriteSink> sink)
{
    // The old gate points to the old sink, so it has to go before the assignment destroys that
    // sink.
    detachMasterWriteGate();
    theSink() = std::move(sink);
    attachMasterWriteGate();
}

void removeMasterWriteGate()
{
    detachMasterWriteGate();
    theSink().reset();
}

void attachMasterWriteGate()
{
    // The old gate goes first: destroyed after the new one was made on the same connection, it
    // would take the new one's hooks off.
    theGate().reset();
    // Qt hands out the SQLite handle inside a QVariant; the type name is checked before the cast
    // below. Without a sink or an open SQLite connection no gate is made.
    const QVariant handle = Store::database().driver() ? Store::database().driver()->handle() : QVariant();
    if (!theSink() || !handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return;
    if (sqlite3 *db = *static_cast<sqlite3 *const *>(handle.constData()))
        theGate() = std::make_unique<MasterWriteGate>(db, *theSink());
}

void detachMasterWriteGate()
{
    theGate().reset();
}

void finishMasterWrites()
{
    if (theGate())
        theGate()->finish();
}

// Empty once the gate is detached, since the text goes with it.
QString masterWriteRefusal()
{
    return theGate() ? theGate()->refusal() : QString();
}

} // namespace lb
