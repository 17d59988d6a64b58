/*
 * Prepares the statement texts by size once, then covers a row count greedily from the largest
 * size down, binding each batch as one flat list.
 */
#include "store/row_batches.h"

#include "store/prepared_query.h"

namespace lb {
namespace {

constexpr int kSteps = 6; // statements of 1, 2, 4 ... 32 rows

} // namespace

RowBatches::RowBatches(int columns, const std::function<QString(const QString &values)> &statementOf)
{
    const QString row = QStringLiteral("(%1)").arg(QStringList(columns, QStringLiteral("?")).join(QStringLiteral(", ")));
    for (int k = 0; k < kSteps; ++k)
        statements_ << statementOf(QStringLiteral("VALUES ") + QStringList(1 << k, row).join(QStringLiteral(", ")));
}

void RowBatches::run(qsizetype rows, const std::function<void(qsizetype row, QVariantList &values)> &appendRow) const
{
    QVariantList values;
    qsizetype written = 0;
    // 70 rows run as 32 + 32 + 4 + 2: only the largest size can repeat, as each smaller one meets
    // less than twice its count. The last size, one row, leaves no remainder; zero rows run
    // nothing.
    for (int k = kSteps - 1; k >= 0; --k) {
        const qsizetype count = qsizetype(1) << k;
        for (; rows - written >= count; written += count) {
            values.clear();
            for (qsizetype row = written; row < written + count; ++row)
                appendRow(row, values);
            PreparedQuery::run(statements_[k], values);
        }
    }
}

} // namespace lb
