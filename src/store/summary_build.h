#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QSqlError>
#include <QStringList>
#include <functional>

namespace lb {

// Progress of a long store operation: detail rows (or their equivalent) done, of all.
using StoreProgress = std::function<void(qint64 done, qint64 total)>;

struct Summary;
using SummaryList = QList<const Summary *>;

// True when the store's marker says its summaries were built from its detail rows.
bool summariesBuilt(const QSqlDatabase &db);
// The summaries an opening builds, asked before it makes their tables: all of them while
// the marker is unset, else those whose table is missing (a summary newer than the store:
// its table is made and filled in the same transaction, so a table there is whole).
SummaryList summariesToBuild(const QSqlDatabase &db);
// The detail rows a build of those reads (the progress total of buildSummaries).
qint64 summaryBuildRows(const QSqlDatabase &db, const SummaryList &which);
// Builds every summary anew from the detail rows, in steps of rows, and sets the marker
// last; runs inside the caller's transaction, so that a build cut short leaves the marker
// unset and the next one starts over. `progress` gets `done` plus the rows read so far.
QSqlError buildSummaries(const QSqlDatabase &db, const StoreProgress &progress = {}, qint64 done = 0, qint64 total = 0);
// The same for some of them only (the marker set at the end all the same).
QSqlError buildSummaries(const QSqlDatabase &db, const SummaryList &which, const StoreProgress &progress, qint64 done,
                         qint64 total);

// Builds the summaries from the detail rows into temporary tables and compares them with
// the stored ones: one text per row found on one side only ("sale_days stored: 2014-07-24|3|..."
// or "... rebuilt: ..."), none when they agree. Throws ActionError.
QStringList summaryDifferences(const QSqlDatabase &db);

} // namespace lb
