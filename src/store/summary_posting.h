#pragma once

#include "store/summary_grouping.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <initializer_list>

namespace lb {

// The summaries follow the detail rows inside the writer's transaction: made after the
// transaction began and before the detail rows are written, it remembers where each
// source table ends; addNewRows() then adds the rows written since to its summaries.
class NewRowsToSummaries {
public:
    explicit NewRowsToSummaries(std::initializer_list<const char *> sources);
    // Throws ActionError with the database's text. The rows of `alongside`'s source are
    // handed to it as they are read.
    void addNewRows(const AlongsideReading *alongside = nullptr) const;
    // Where the source ended when the writer began.
    qint64 lastRowidBefore(const QString &source) const;

private:
    QStringList sources_;
    QList<qint64> lastRowids_;
};

// The summary rows of the sources' days from..to (the cleanup's days; a month summary's
// months of them made again from the rows left), and all those of an emptied source.
// Both throw ActionError.
void removeSummaryDays(const QString &source, const QDate &from, const QDate &to);
void emptySummariesOf(const QString &source);

} // namespace lb
