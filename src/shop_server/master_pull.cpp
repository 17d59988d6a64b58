#include "shop_server/master_pull.h"

#include "shop_server/master_local.h"
#include "shop_server/master_pending.h"
#include "shop_server/master_transactions.h"
#include "shop_server/server_connection.h"
#include "shop_server/upload_failure.h"
#include "store/master_tables.h"

#include <QSet>
#include <QSqlRecord>

#include <limits>
#include <memory>
#include <vector>

namespace lb {
namespace {

// The highest change number the server holds; the first statement, which takes the
// transaction's snapshot.
qint64 highestChange(ServerConnection &server)
{
    QStringList highest{QStringLiteral("(SELECT max(lb_change) FROM lb_removed)")};
    for (const MasterTable &table : masterTables())
        highest << QStringLiteral("(SELECT max(lb_change) FROM %1)").arg(table.name);
    return server.run(QStringLiteral("SELECT COALESCE(GREATEST(%1), 0)").arg(highest.join(u',')))
        .value(0)
        .value(0)
        .toLongLong();
}

// Change numbers between two, both left out.
struct NumberRange {
    qint64 after;
    qint64 before;
};

constexpr qint64 kNoEnd = std::numeric_limits<qint64>::max();

qint64 rowsWithin(ServerConnection &server, const QList<NumberRange> &removals, const QList<NumberRange> &rows)
{
    QStringList counts;
    QVariantList bounds;
    const auto count = [&](const QString &table, const QList<NumberRange> &ranges) {
        for (const NumberRange &range : ranges) {
            counts << QStringLiteral("(SELECT count(*) FROM %1 WHERE lb_change > ? AND lb_change < ?)").arg(table);
            bounds << range.after << range.before;
        }
    };
    count(QStringLiteral("lb_removed"), removals);
    for (const MasterTable &table : masterTables())
        count(table.name, rows);
    return server.run(QStringLiteral("SELECT ") + counts.join(u'+'), bounds).value(0).value(0).toLongLong();
}

// One master table's rows written the way the till's own writers store them.
class TableWriter {
public:
    TableWriter(MasterLocalStore &local, const MasterTable &table, const PendingCounts &pending)
        : local_(local), table_(table), pending_(pending)
    {
        QStringList marks;
        for (int i = 0; i < table.columns.size(); ++i)
            marks << QStringLiteral("?");
        // A supplier is known by its name, the settings are the one row: what was there goes.
        if (table.oneRow)
            clear_ = local.prepare(QStringLiteral("DELETE FROM %1").arg(table.name));
        else if (clearsByKey_)
            clear_ = local.prepare(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(table.name, table.key));
        // A keyed row is updated where it stands, so that the lists' own order (the order
        // rows were added in) stays as the shop knows it.
        QString onConflict;
        if (!table.oneRow && !clearsByKey_) {
            QStringList updates;
            for (const QString &column : table.columns)
                if (column != table.key)
                    updates << QStringLiteral("%1 = excluded.%1").arg(column);
            onConflict = QStringLiteral(" ON CONFLICT(%1) DO UPDATE SET %2").arg(table.key, updates.join(u','));
        }
        insert_ = local.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)%4")
                                    .arg(table.name, table.columns.join(u','), marks.join(u','), onConflict));
    }

    // The server's row: its columns in the table's order, after the change number.
    void write(const QVariantList &row)
    {
        const QString key = table_.oneRow ? QString() : row.value(1).toString();
        QVariantList values;
        for (int i = 0; i < table_.columns.size(); ++i) {
            const QString &column = table_.columns.at(i);
            const QVariant value = row.value(i + 1);
            if (table_.counted.contains(column))
                values << pending_.onServerValue(table_, key, column, value);
            else if (table_.numberColumns.contains(column) && !value.isNull())
                values << Decimal::parseOrZero(value.toString()).toVariant();
            else
                values << value;
        }
        if (table_.oneRow)
            local_.runPrepared(clear_, {});
        else if (clearsByKey_)
            local_.runPrepared(clear_, {key});
        local_.runPrepared(insert_, values);
    }

private:
    MasterLocalStore &local_;
    const MasterTable &table_;
    const PendingCounts &pending_;
    // Suppliers have no key here but their rowid.
    const bool clearsByKey_ = table_.name == QLatin1String("ghsxx");
    QSqlQuery clear_;
    QSqlQuery insert_;
};

// Every row of `table` within the ranges, read a page at a time and handed over as each
// page comes, so that memory holds one page. Each row's number is its own: a page ends
// where the next begins.
void forEachPageWithin(ServerConnection &server, const QString &table, const QString &columns,
                       const QList<NumberRange> &ranges, int pageRows,
                       const std::function<void(const QList<QVariantList> &)> &take)
{
    const QString select = QStringLiteral("SELECT lb_change, %1 FROM %2 WHERE lb_change > ? AND lb_change < ?"
                                          " ORDER BY lb_change LIMIT %3")
                               .arg(columns, table)
                               .arg(pageRows);
    for (const NumberRange &range : ranges) {
        qint64 after = range.after;
        for (;;) {
            const QList<QVariantList> page = server.run(select, {after, range.before});
            take(page);
            if (page.size() < pageRows)
                break;
            after = page.last().value(0).toLongLong();
        }
    }
}

// The server's pages kept in temporary tables of the pulling connection until all have
// come: the store's write lock is taken only then, so that a slow or hung server never
// holds up a sale at this till. Temporary tables lie outside the store file and its locks.
class StagedRows {
public:
    StagedRows(MasterLocalStore &local, const QString &source, int width)
        : local_(local), name_(QStringLiteral("temp.pulled_") + source)
    {
        QStringList columns, marks;
        for (int i = 0; i < width; ++i) {
            columns << QStringLiteral("c%1").arg(i);
            marks << QStringLiteral("?");
        }
        // Columns without a declared kind keep every value as it came.
        local.run(QStringLiteral("DROP TABLE IF EXISTS %1").arg(name_));
        local.run(QStringLiteral("CREATE TABLE %1 (n INTEGER PRIMARY KEY, %2)").arg(name_, columns.join(u',')));
        insert_ = local.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                    .arg(name_, columns.join(u','), marks.join(u',')));
    }
    ~StagedRows()
    {
        try {
            local_.run(QStringLiteral("DROP TABLE IF EXISTS %1").arg(name_));
        } catch (const UploadFailure &) {
            // The connection goes with the failure that ends the pull; so do its temporary tables.
        }
    }
    StagedRows(const StagedRows &) = delete;
    StagedRows &operator=(const StagedRows &) = delete;

    void add(const QList<QVariantList> &page)
    {
        for (const QVariantList &row : page)
            local_.runPrepared(insert_, row);
    }
    // Each row as it came, in the order it came; read in parts of `partRows`, none of
    // them still reading while `apply` runs, so that the caller may commit in between.
    void forEach(int partRows, const std::function<void(const QVariantList &)> &apply)
    {
        qint64 after = 0;
        for (;;) {
            QList<QVariantList> part;
            {
                QSqlQuery rows = local_.run(QStringLiteral("SELECT * FROM %1 WHERE n > ? ORDER BY n LIMIT ?").arg(name_),
                                            {after, partRows});
                while (rows.next()) {
                    after = rows.value(0).toLongLong();
                    QVariantList row;
                    for (int i = 1; i < rows.record().count(); ++i)
                        row << rows.value(i);
                    part << row;
                }
            }
            for (const QVariantList &row : part)
                apply(row);
            if (part.size() < partRows)
                return;
        }
    }

private:
    MasterLocalStore &local_;
    QString name_;
    QSqlQuery insert_;
};

} // namespace

qint64 pullMasterChanges(ServerConnection &server, MasterLocalStore &local, int till, const MasterPullOptions &options)
{
    // Rows from before the server numbered its changes carry 0: a whole load takes them too.
    const qint64 since = options.replaceAll || options.seeded ? -1 : local.joinedChange().value_or(0);
    QList<NumberRange> removals{{since, kNoEnd}}, rows{{since, kNoEnd}};
    if (options.replaceAll)
        removals.clear();
    if (options.seeded) {
        // A removal before the seeding named a row the seeding may have brought back.
        removals = {{options.seeded->last, kNoEnd}};
        rows = {{since, options.seeded->first}, {options.seeded->last, kNoEnd}};
    }
    ServerTransaction reading(server, QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY"));
    const qint64 highest = highestChange(server);
    if (!options.replaceAll && !options.seeded && highest <= since) {
        reading.commit();
        return 0;
    }
    // Each row counts twice: when it has come and when it is written.
    const qint64 total = options.progress ? 2 * rowsWithin(server, removals, rows) : 0;
    qint64 done = 0;
    const auto rowsDone = [&](qsizetype count) {
        done += count;
        if (options.progress)
            options.progress(done, total);
    };
    // Entries the snapshot holds but this store has not marked sent yet; asked before the
    // write lock, since only the link's own rounds mark entries sent.
    const QSet<qint64> appliedUnsent = entriesAppliedUnsent(local, server, till);

    // Changes pulled while the till sells wait in temporary tables until all have come; the
    // join at start, before anything else writes the store, writes each page as it comes
    // (a million products in less than half the time).
    const bool whileSelling = !options.replaceAll && !options.seeded;
    std::optional<LocalTransaction> writing;
    std::optional<PendingCounts> pending;
    std::vector<std::unique_ptr<TableWriter>> writers;
    const auto startWriting = [&] {
        writing.emplace(local, LocalTransaction::Write);
        // Read inside the write: a posting cannot slip between the read and the rows.
        pending = PendingCounts::read(local, appliedUnsent);
        if (options.replaceAll)
            for (const MasterTable &table : masterTables())
                if (!table.oneRow)
                    local.run(QStringLiteral("DELETE FROM %1").arg(table.name));
        for (const MasterTable &table : masterTables())
            writers.push_back(std::make_unique<TableWriter>(local, table, *pending));
    };
    qint64 written = 0, reported = 0;
    const auto reportWritten = [&] {
        rowsDone(written - reported);
        reported = written;
    };
    const auto write = [&](int source, const QVariantList &row) {
        if (source == 0) {
            const MasterTable *table = findMasterTable(row.value(1).toString());
            // The settings row stays: a till always has one.
            if (table && !table->oneRow)
                local.run(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(table->name, table->key), {row.value(2)});
        } else {
            writers.at(source - 1)->write(row);
        }
        ++written;
        // A pull while the till sells that is larger than any day's changes (another
        // till's import) is written in parts, so that a sale here never waits long for the
        // store; shop_join moves with the last part, so a pull cut short comes again whole.
        if (whileSelling && written % options.rowsPerWrite == 0) {
            writing->commit();
            writers.clear();
            reportWritten();
            startWriting();
        } else if (written % 1000 == 0) {
            reportWritten();
        }
    };

    // The removals first, then each table.
    struct Source {
        QString name, columns;
        QList<NumberRange> ranges;
    };
    QList<Source> sources{{QStringLiteral("lb_removed"), QStringLiteral("tbl, key"), removals}};
    for (const MasterTable &table : masterTables())
        sources << Source{table.name, table.columns.join(u','), rows};

    if (!whileSelling)
        startWriting();
    std::vector<std::unique_ptr<StagedRows>> staged;
    {
        std::optional<LocalTransaction> staging;
        if (whileSelling)
            staging.emplace(local, LocalTransaction::Read);
        for (int i = 0; i < sources.size(); ++i) {
            if (whileSelling)
                staged.push_back(std::make_unique<StagedRows>(local, sources.at(i).name,
                                                              int(sources.at(i).columns.count(u',')) + 2));
            forEachPageWithin(server, sources.at(i).name, sources.at(i).columns, sources.at(i).ranges, options.pageRows,
                              [&](const QList<QVariantList> &page) {
                                  if (whileSelling)
                                      staged.back()->add(page);
                                  else
                                      for (const QVariantList &row : page)
                                          write(i, row);
                                  rowsDone(page.size());
                              });
        }
        if (staging)
            staging->commit();
    }
    if (whileSelling) {
        startWriting();
        for (int i = 0; i < sources.size(); ++i)
            staged.at(i)->forEach(options.rowsPerWrite, [&](const QVariantList &row) { write(i, row); });
    }
    // The snapshot holds every change up to its highest number.
    local.run(QStringLiteral("DELETE FROM shop_join"));
    local.run(QStringLiteral("INSERT INTO shop_join (last_change) VALUES (?)"), {highest});
    writing->commit();
    reading.commit();
    if (options.progress)
        options.progress(total, total);
    return written;
}

} // namespace lb
