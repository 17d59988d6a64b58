#pragma once

#include "core/decimal.h"
#include "core/typed_figure.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace lb {

// "进货" and "报溢" bring goods in; any other type text takes them out.
bool raisesStock(const QString &documentType);

// The product's new average cost price after `quantity` at `price` came onto `stock`
// at `costPrice`: the value rounded up to cents, divided by the new stock, rounded up
// to cents again. None when the new stock is zero: there is nothing to average over.
std::optional<Decimal> averageCostPrice(const Decimal &costPrice, const Decimal &stock, const Decimal &quantity,
                                        const Decimal &price);

// "yymmddhhmmss" of the posting time.
QString documentNumberText(const QDateTime &time);

// A typed amount or quantity as a number: empty text counts as 0; text that is not a
// number stops the action with a message naming the field, a number beyond the range of
// typed figures with the range message.
Decimal amountOrZero(const QString &text, const QString &fieldCaption, Figure figure);

// The document bar's texts at the moment of posting.
struct StockDocument {
    QString type;     // ComboBox2
    QString supplier; // ComboBox3
    QString payable;  // Edit14
    QString paid;     // Edit15
    QString remarks;  // Edit3
};

// Posts every line in entry (whoever entered it) as one document, in one transaction:
// a jhsp row per line, each product's stock, average cost and last purchase price, the
// jhd row, and the emptying of jhsp2. The number is the clock's second, or the next
// second no document has yet. Throws ActionError (nothing written) on a failure or on
// an amount that is not a number. Returns the document number.
QString postStockDocument(const StockDocument &document);

} // namespace lb
