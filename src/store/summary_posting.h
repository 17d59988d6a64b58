#pragma once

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
    // Throws ActionError with the database's text.
    void addNewRows() const;

private:
    QStringList sources_;
    QList<qint64> lastRowids_;
};

// The summary rows of the sources' days from..to (the cleanup's days), and all those of
// an emptied source. Both throw ActionError.
void removeSummaryDays(const QString &source, const QDate &from, const QDate &to);
void emptySummariesOf(const QString &source);

} // namespace lb
