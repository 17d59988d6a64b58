#pragma once

#include "store/summary_grouping.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>
#include <QVariant>
#include <optional>

namespace lb {

// What a sold or returned line adds to its operator's running shift record
// (store/shift_record): a line counts when its quantity is set and it is not older
// than the shift's first sale. Every function throws ActionError.

// One line, by its lsxssp rowid.
void countLineInShift(const QVariant &lineRow);

// A line of a posted sale as read for counting: whether it is sold or returned (1 or
// 0), its quantity and amount in millionths, each nullopt when not a whole number.
struct LineToCount {
    qint64 row = 0;         // lsxssp rowid
    QVariant operatorName;  // as stored; null when none
    bool countable = false; // its quantity is set
    std::optional<qint64> sold, returned, quantity, amount;
};

// The lines of a posted sale (its number and time).
QList<LineToCount> saleLinesToCount(const QString &saleNumber, const QVariant &saleTime);

// The lines a posting wrote, as saleLinesToCount reads them, taken in the summaries'
// reading of the same new rows (addNewRows' alongside reading): each is read once for
// all its bookkeeping.
class NewSaleLines {
public:
    // linesBefore: where lsxssp ended when the posting began.
    explicit NewSaleLines(qint64 linesBefore);
    const AlongsideReading &reading() const { return reading_; }
    // The lines of the sale of this number and time: those among the new lines, unless
    // lines of that number and time were in the store before (then read anew).
    QList<LineToCount> saleLines(const QString &saleNumber, const QVariant &saleTime) const;

private:
    struct NewLine {
        std::optional<QByteArray> number, time; // as stored, when texts
        LineToCount line;
    };
    qint64 linesBefore_;
    QList<NewLine> lines_;
    AlongsideReading reading_;
};
// Counts them, but those of the operators in `skipped` (whose record was just built
// from the detail rows). One operator's lines go in one statement when no sum can leave
// 64 bits on the way, which adds the same as line by line; otherwise line by line.
void countSaleLines(const QList<LineToCount> &lines, const QVariant &saleTime, const QSet<QString> &skipped);

} // namespace lb
