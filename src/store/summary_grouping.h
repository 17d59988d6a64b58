#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace lb {

class PreparedQuery;

// Another bookkeeper of the same new rows (the shift record, of a sale's lines): its
// expressions are read in the summaries' statement, one that both need once, and each
// row is handed to it with where its expressions stand among the columns.
struct AlongsideReading {
    QString source;
    QStringList expressions;
    std::function<void(const PreparedQuery &row, const QList<int> &columns)> take;
};

// The rows a posting wrote into one detail table, added to that table's summaries: the
// rows are read once, each measure in whole millionths by the same exact SQL as a build
// from the rows, summed per summary row in memory and written by upserts of many rows
// each. A summary whose sums leave 64 bits (or are not whole millionths) is added by its
// grouped statement instead (summaryAddition), which then fails or sums as it always
// did: the summaries come out as a rebuild makes them. Throws ActionError.
void addRowsToSummaries(const QString &source, qint64 afterRowid, const AlongsideReading *alongside = nullptr);

} // namespace lb
