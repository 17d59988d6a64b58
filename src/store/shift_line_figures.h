#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QVariant>

namespace lb {

// What a sold or returned line adds to its operator's running shift record
// (store/shift_record): a line counts when its quantity is set and it is not older
// than the shift's first sale. Every function throws ActionError.

// One line, by its lsxssp rowid.
void countLineInShift(const QVariant &lineRow);

// The lines of a posted sale (its number and time), each as read for counting: rowid,
// operator, whether it counts, then what it adds.
QList<QList<QVariant>> saleLinesToCount(const QString &saleNumber, const QVariant &saleTime);
// Counts them, but those of the operators in `skipped` (whose record was just built
// from the detail rows). One operator's lines go in one statement when no sum can leave
// 64 bits on the way, which adds the same as line by line; otherwise line by line.
void countSaleLines(const QList<QList<QVariant>> &lines, const QVariant &saleTime, const QSet<QString> &skipped);

} // namespace lb
