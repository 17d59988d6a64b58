#pragma once

#include <QString>
#include <QVariantList>

class QSqlDatabase;

namespace lb {

// `sql` (run with `values` bound) in the order of `term`, ties in the statement's own
// order, as the grid's sort in memory keeps them. The statement is kept whole under the
// sort, which costs a pass through every record and a bigger sort key.
QString stablySorted(const QString &sql, const QString &term, bool descending);

// The same order for reading by blocks (LIMIT/OFFSET around it), cheaper where that is
// safe: SQLite's top-N sort keeps ties in the order it reads the records, so when the
// statement's own order is the order its index yields, and merging it into the sort
// reads the tables through the same indexes, the statement can be merged into the sort.
// Else stablySorted.
// `values` are the statement's own, `termValues` those of the term.
QString sortedForBlocks(const QSqlDatabase &db, const QString &sql, const QVariantList &values, const QString &term,
                        const QVariantList &termValues, bool descending);

} // namespace lb
