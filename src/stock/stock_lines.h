#pragma once

#include "core/decimal.h"

#include <QString>
#include <QVariant>
#include <optional>

namespace lb {

// The product found by the last lookup in the stock entry bar.
struct StockProduct {
    QString id;
    QVariant spmc, lbid, ggxh, dw, sj, kc, scjj;
};

// The product whose code is exactly the trimmed text; none when there is none.
std::optional<StockProduct> findStockProduct(const QString &code);

// The entry bar's texts when "添加" is pressed.
struct StockLineTexts {
    QString code;     // Edit2
    QString price;    // Edit7
    QString quantity; // Edit8
    QString supplier; // ComboBox3
};

// Appends a jhsp2 line for `product` at the typed price and quantity, by the current
// operator, dated today. Refused with a message (ActionError, nothing written) when a
// field is empty, when no product was looked up for the code in the field, or when the
// price or the quantity is not a number.
void addStockLine(const std::optional<StockProduct> &product, const StockLineTexts &texts);

// Deletes one line in entry by its rowid.
void deleteStockLine(const QVariant &rowid);

// The sum of zje over the current operator's lines in entry; none when there are none.
std::optional<Decimal> operatorPayable();

// Every line in entry in table order, with its rowid as `rid`, for the entry grid.
QString stockLinesQuery();

} // namespace lb
