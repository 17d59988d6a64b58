#include "shop_server/master_pull.h"

#include "shop_server/master_local.h"
#include "shop_server/master_pending.h"
#include "shop_server/master_pull_writer.h"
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
        insert_ = local.prepare(
            QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(name_, columns.join(u','), marks.join(u',')));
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

// Which change numbers a pull brings, and how.
struct PullPlan {
    QList<NumberRange> removals;
    QList<NumberRange> rows;
    // The local master tables emptied first (the join's load of every row).
    bool replaceAll = false;
};

// The removals first, then each table, each with where its rows go.
struct Source {
    QString name, columns;
    QList<NumberRange> ranges;
    std::function<void(const QVariantList &row)> write;
};

QList<Source> sourcesOf(const PullPlan &plan, MasterPullWriter &writer)
{
    QList<Source> sources{{QStringLiteral("lb_removed"), QStringLiteral("tbl, key"), plan.removals,
                           [&writer](const QVariantList &row) { writer.remove(row); }}};
    for (qsizetype i = 0; i < masterTables().size(); ++i)
        sources << Source{masterTables().at(i).name, masterTables().at(i).columns.join(u','), plan.rows,
                          [&writer, i](const QVariantList &row) { writer.write(i, row); }};
    return sources;
}

// One pull inside one REPEATABLE READ READ ONLY server transaction, whose snapshot its
// first statement takes; each row counts twice in the progress, when it has come and when
// it is written.
class PullRound {
public:
    PullRound(ServerConnection &server, MasterLocalStore &local, const PullPlan &plan, const MasterPullOptions &options)
        : server_(server), local_(local), plan_(plan), options_(options),
          reading_(server, QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY")),
          highest_(highestChange(server))
    {
    }

    qint64 highest() const { return highest_; }

    // Entries the snapshot holds but this store has not marked sent yet are asked before
    // the write lock, since only the link's own rounds mark entries sent.
    MasterPullWriter writer(int till, int rowsPerWrite)
    {
        total_ = options_.progress ? 2 * rowsWithin(server_, plan_.removals, plan_.rows) : 0;
        return MasterPullWriter(local_, entriesAppliedUnsent(local_, server_, till), rowsPerWrite,
                                [this](qint64 rows) { rowsDone(rows); });
    }

    void forEachPage(const Source &source, const std::function<void(const QList<QVariantList> &)> &take)
    {
        forEachPageWithin(server_, source.name, source.columns, source.ranges, options_.pageRows,
                          [&](const QList<QVariantList> &page) {
                              take(page);
                              rowsDone(page.size());
                          });
    }

    void rowsDone(qint64 rows)
    {
        done_ += rows;
        if (options_.progress)
            options_.progress(done_, total_);
    }

    // The snapshot holds every change up to its highest number.
    qint64 finish(MasterPullWriter &writer)
    {
        writer.finish(highest_);
        reading_.commit();
        if (options_.progress)
            options_.progress(total_, total_);
        return writer.written();
    }

    // Nothing above the store's last applied number.
    void commit() { reading_.commit(); }

private:
    ServerConnection &server_;
    MasterLocalStore &local_;
    const PullPlan &plan_;
    const MasterPullOptions &options_;
    ServerTransaction reading_;
    const qint64 highest_;
    qint64 total_ = 0;
    qint64 done_ = 0;
};

} // namespace

qint64 pullMasterChanges(ServerConnection &server, MasterLocalStore &local, int till, const MasterPullOptions &options)
{
    // Rows from before the server numbered its changes carry 0.
    const qint64 since = local.joinedChange().value_or(0);
    const PullPlan plan{{{since, kNoEnd}}, {{since, kNoEnd}}, false};
    PullRound round(server, local, plan, options);
    if (round.highest() <= since) {
        round.commit();
        return 0;
    }
    MasterPullWriter writer = round.writer(till, options.rowsPerWrite);
    const QList<Source> sources = sourcesOf(plan, writer);
    // The pages wait in temporary tables until all have come, so that the store's write
    // lock is taken only then.
    std::vector<std::unique_ptr<StagedRows>> staged;
    {
        LocalTransaction staging(local, LocalTransaction::Read);
        for (const Source &source : sources) {
            staged.push_back(std::make_unique<StagedRows>(local, source.name, int(source.columns.count(u',')) + 2));
            round.forEachPage(source, [&](const QList<QVariantList> &page) { staged.back()->add(page); });
        }
        staging.commit();
    }
    // A pull larger than any day's changes (another till's import) is written in parts;
    // shop_join moves with the last part, so a pull cut short comes again whole.
    writer.begin();
    for (qsizetype i = 0; i < sources.size(); ++i)
        staged.at(size_t(i))->forEach(options.rowsPerWrite, sources.at(i).write);
    return round.finish(writer);
}

qint64 loadMasterData(ServerConnection &server, MasterLocalStore &local, int till,
                      const std::optional<SeededChanges> &seeded, const MasterPullOptions &options)
{
    // Rows from before the server numbered its changes carry 0: a whole load takes them too.
    PullPlan plan{{}, {{-1, kNoEnd}}, true};
    if (seeded) {
        // A removal before the seeding named a row the seeding may have brought back.
        plan = {{{seeded->last, kNoEnd}}, {{-1, seeded->first}, {seeded->last, kNoEnd}}, false};
    }
    PullRound round(server, local, plan, options);
    MasterPullWriter writer = round.writer(till, 0);
    // Nothing else writes the store yet: each page is written as it comes (a million
    // products in less than half the time of staging them).
    writer.begin();
    if (plan.replaceAll)
        writer.clearAll();
    for (const Source &source : sourcesOf(plan, writer))
        round.forEachPage(source, [&](const QList<QVariantList> &page) {
            for (const QVariantList &row : page)
                source.write(row);
        });
    return round.finish(writer);
}

} // namespace lb
