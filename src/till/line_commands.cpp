/*
 * Changes or removes the current line of the sale from the till's keys. The quantity and price
 * commands take a snapshot of the line through currentLine, work out the new figures and hand them
 * to saveLine, which computes the amount, updates posxssp, copies the values into the loaded lines
 * and refreshes the total. Deleting goes its own way and reloads the lines.
 */
#include "till/line_commands.h"

#include "core/action_error.h"
#include "core/typed_figure.h"
#include "store/store.h"
#include "till/sale.h"

namespace lb {
namespace {

Decimal typedNumber(const QString &typed, Figure figure)
{
    const std::optional<Decimal> number = parseTypedFigure(typed, figure);
    if (!number)
        throw ActionError(QStringLiteral("“%1”不是有效的数字，请重新输入！").arg(typed.trimmed()));
    return *number;
}

// Writes the changed columns of the current line and mirrors them in the loaded lines,
// so that the line stays current without a new query.
void saveLine(Sale &sale, int record, const Decimal &quantity, const Decimal &unitPrice, const Decimal &rate)
{
    QueryModel &lines = *sale.lines();
    // The amount is always worked out from unit price and quantity, not from the rate: 3.33 times
    // 1.5 is 4.995 and becomes 5.00.
    const Decimal amount = RoundUpCents(unitPrice * quantity);
    Store::run(QStringLiteral("UPDATE posxssp SET sl = ?, zje = ?, dzl = ?, zhje = ? WHERE id = ?"),
               {quantity.toVariant(), unitPrice.toVariant(), rate.toVariant(), amount.toVariant(),
                lines.value(record, QStringLiteral("id"))});
    // The table is written first, so the loaded lines change only after the update went through.
    // currentLine reads from these values, so the next key press builds on them; a column missed
    // here would bring back its old figure on the next save.
    lines.setValue(record, QStringLiteral("sl"), quantity.toVariant());
    lines.setValue(record, QString::fromLatin1(kOwnUnitPrice), unitPrice.toVariant());
    lines.setValue(record, QString::fromLatin1(kOwnAmount), amount.toVariant());
    lines.setValue(record, QStringLiteral("zje"), unitPrice.toVariant());
    lines.setValue(record, QStringLiteral("dzl"), rate.toVariant());
    lines.setValue(record, QStringLiteral("zhje"), amount.toVariant());
    sale.reloadTotal();
}

struct CurrentLine {
    int record;
    Decimal quantity, unitPrice, rate, price;
};

// Gives nothing when no line is current. The commands test this before parsing, so an invalid
// entry without a line is not reported.
std::optional<CurrentLine> currentLine(Sale &sale)
{
    const QueryModel &lines = *sale.lines();
    const int r = lines.currentRecord();
    if (r < 0)
        return std::nullopt;
    return CurrentLine{r, lines.number(r, QStringLiteral("sl")), lines.number(r, QString::fromLatin1(kOwnUnitPrice)),
                       lines.number(r, QStringLiteral("dzl")), lines.number(r, QStringLiteral("dj"))};
}

} // namespace

void setOrAddQuantity(Sale &sale, const QString &typed)
{
    const std::optional<CurrentLine> line = currentLine(sale);
    if (!line)
        return;
    // Blank input adds one to the present quantity, whereas a number replaces it: on a line of 2,
    // blank gives 3 and a typed 5 gives 5.
    const Decimal quantity =
        typed.trimmed().isEmpty() ? line->quantity + 1 : RoundUpCents(typedNumber(typed, Figure::Quantity));
    saveLine(sale, line->record, quantity, line->unitPrice, line->rate);
}

void subtractOne(Sale &sale)
{
    const std::optional<CurrentLine> line = currentLine(sale);
    if (line)
        saveLine(sale, line->record, line->quantity - 1, line->unitPrice, line->rate);
}

void overridePrice(Sale &sale, const QString &typed)
{
    const std::optional<CurrentLine> line = currentLine(sale);
    if (!line)
        return;
    const Decimal unitPrice = RoundUpCents(typedNumber(typed, Figure::Amount));
    // The rate is the new price over the undiscounted one, kept to two decimals.
    const Decimal rate = line->price.isZero() ? line->rate : Decimal::parseOrZero((unitPrice / line->price).toFixed(2));
    saveLine(sale, line->record, line->quantity, unitPrice, rate);
}

void deleteCurrentLine(Sale &sale)
{
    const int record = sale.lines()->currentRecord();
    if (record < 0)
        return;
    try {
        Store::run(QStringLiteral("DELETE FROM posxssp WHERE id = ?"), {sale.lines()->value(record, QStringLiteral("id"))});
        sale.reload();
        // The line after the deleted one moves up into its place and becomes current. Deleting the
        // last of three, record 2, selects record 1; deleting the sole line gives -1, no current
        // line.
        sale.lines()->setCurrentRecord(std::min(record, sale.lines()->recordCount() - 1));
    } catch (const ActionError &) {
        // Deleting is silent by design: a line that cannot go simply stays.
    }
}

} // namespace lb
