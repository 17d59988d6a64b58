/*
 * Keeps the stored summaries in step with the detail tables. A writer first notes where each
 * source table ends, writes its detail rows, then has the rows past those marks added to the
 * summaries. Removal by days deletes daily rows outright, while monthly ones are deleted and
 * summed again.
 */
#include "store/summary_posting.h"

#include "core/texts.h"
#include "store/store.h"
#include "store/summaries.h"
#include "store/summary_grouping.h"

namespace lb {

NewRowsToSummaries::NewRowsToSummaries(std::initializer_list<const char *> sources)
{
    // An empty table gives 0, so each row it gets with a positive rowid counts as new.
    for (const char *source : sources) {
        sources_ << QLatin1String(source);
        lastRowids_
            << Store::scalar(QStringLiteral("SELECT COALESCE(MAX(rowid), 0) FROM %1").arg(sources_.last())).toLongLong();
    }
}

// The marks are not moved on, so a second call would read the same rows again.
void NewRowsToSummaries::addNewRows(const AlongsideReading *alongside) const
{
    for (qsizetype i = 0; i < sources_.size(); ++i)
        addRowsToSummaries(sources_[i], lastRowids_[i], alongside && alongside->source == sources_[i] ? alongside : nullptr);
}

qint64 NewRowsToSummaries::lastRowidBefore(const QString &source) const
{
    // A source not named at construction has index -1, for which value() returns 0.
    return lastRowids_.value(sources_.indexOf(source));
}

void removeSummaryDays(const QString &source, const QDate &from, const QDate &to)
{
    for (const Summary &summary : summaries()) {
        if (summary.source != source)
            continue;
        if (!summary.monthly) {
            Store::run(QStringLiteral("DELETE FROM %1 WHERE rq >= ? AND rq <= ?").arg(summary.table),
                       {dayText(from), dayText(to)});
            continue;
        }
        // The months of those days keep the rows left of them: made again from the rows.
        const QString first = monthText(from), last = monthText(to);
        Store::run(QStringLiteral("DELETE FROM %1 WHERE yf >= ? AND yf <= ?").arg(summary.table), {first, last});
        // The detail rows of the removed days must be gone before this runs, or they are summed
        // again. Removing 2014-07-10 to 2014-07-20 rebuilds from 2014-07-01 00:00:00 to 2014-07-31
        // 23:59:59; the bounds are compared as text, so day 31 also closes shorter months.
        Store::run(summaryAddition(summary, summary.table, QStringLiteral("xsrq >= ? AND xsrq <= ?")),
                   {first + QStringLiteral("-01 00:00:00"), last + QStringLiteral("-31 23:59:59")});
    }
}

void emptySummariesOf(const QString &source)
{
    for (const Summary &summary : summaries())
        if (summary.source == source)
            Store::run(QStringLiteral("DELETE FROM %1").arg(summary.table));
}

} // namespace lb
