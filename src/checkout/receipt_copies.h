#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace lb {

// The latest printed sale receipts, kept byte for byte so that a reprint is the receipt
// the customer had; older ones give way to new ones.
constexpr int kKeptReceipts = 10000;

// Keeps the document printed for a sale; inside the sale's posting transaction, so a
// posting that fails keeps nothing. Throws ActionError.
void keepReceiptCopy(const QString &saleNumber, const QByteArray &document);

// The sale number of the latest receipt kept, empty when none. Throws ActionError.
QString lastReceiptNumber();

// "重打小票": prints the kept receipt of the sale again, marked and without opening the
// drawer (reprintedReceipt), and records who reprinted it when. Throws ActionError when
// no receipt of that number is kept.
void reprintReceipt(const QString &saleNumber);

} // namespace lb
