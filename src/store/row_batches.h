#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>

namespace lb {

// Rows written by statements of many rows each: of 32 rows, then of the largest powers
// of two left (50 rows: 32 + 16 + 2), so that the work of a statement is paid a few times
// instead of once per row, and only these few statements are kept prepared.
class RowBatches {
public:
    // `statementOf` makes the statement from its "VALUES (?, ...), (?, ...)" of `columns`
    // values a row.
    RowBatches(int columns, const std::function<QString(const QString &values)> &statementOf);

    // Runs the statements over `rows` rows; `appendRow(row, values)` appends the values of
    // that row. Throws ActionError.
    void run(qsizetype rows, const std::function<void(qsizetype row, QVariantList &values)> &appendRow) const;

private:
    QStringList statements_; // of 2^k rows, by k
};

} // namespace lb
