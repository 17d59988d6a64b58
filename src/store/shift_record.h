#pragma once

#include "store/shift_figures.h"

#include <QSqlDatabase>
#include <QVariant>

namespace lb {

class NewSaleLines;

// The running record of each operator's open shift (table shift_record): the figures
// of shiftTotalsFromDetailRows kept up to date by the postings in their own
// transactions, so that a handover reads one row however long the shift. Each counts
// the stored detail row it has just written, with the same exact SQL as the sums.
// Deleting old detail rows leaves the record alone: the open shift still counts what
// the operator took in. Every function throws ActionError on a database error.

// The operator's open shift as recorded; nullopt when there is no sale since the last
// handover. A sum beyond the range of millionths throws ActionError with
// sumOutOfRangeText(). An operator without a row gets it built from the detail rows.
std::optional<ShiftTotals> recordedShift(const QString &operatorName);

// The posted sale of this number and its lines (lsxssp of the same number and time),
// those the posting wrote taken as read alongside its summaries.
void countSaleInShift(const QString &saleNumber, const NewSaleLines &newLines);
// The czxf row of this rowid (QSqlQuery::lastInsertId of its INSERT).
void countTopUpInShift(const QVariant &topUpRow);
// After the handover's jbbb row: the next shift starts with the operator's sales from
// handoverTime on (none, unless some share its second).
void restartShiftRecord(const QString &operatorName, const QString &handoverTime);

// The operator's row built afresh from the detail rows and jbbb.
void rebuildShiftRecord(const QString &operatorName);
// At store opening, on `db` (the store's connection, or the upgrade's of its own on a
// thread of its own, so that a year of lines is summed away from the windows): a store
// with sales but no record (made before it, or restored from such a backup) gets every
// seller's row built, and a row holding a sum beyond range is built again (the detail
// rows may have been corrected since). In one transaction.
void buildMissingShiftRecords(const QSqlDatabase &db);
// Whether buildMissingShiftRecords has rows to build; also on a read-only connection
// to a store from before the record's table.
bool shiftRecordsToBuild(const QSqlDatabase &db);

} // namespace lb
