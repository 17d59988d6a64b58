#pragma once

#include "core/decimal.h"

#include <QList>
#include <QString>

namespace lb {

class Sale;

// A sale set aside at the till ("挂单"), as the list of held sales shows it.
struct HeldSale {
    qint64 id = 0;
    QString heldAt; // time text
    QString heldBy; // the operator
    int lineCount = 0;
    Decimal total;
    QString memberCard;
    QString memberName;
    QString note;
};

// Puts the current operator's lines aside with the member attached and a note, in one
// transaction: the lines leave posxssp, so that nothing of them is posted, counted or
// moves stock until they come back. Throws ActionError ("没有可挂单的商品！" without lines).
void holdSale(const Sale &sale, const QString &note);

// This till's held sales, the oldest first. Throws ActionError.
QList<HeldSale> heldSales();
qint64 heldSaleCount();

// Brings a held sale back as the current operator's lines under `saleNumber`, in one
// transaction that also forgets it, so that it can come back once only. Refused while
// the operator has lines of a sale in progress. Returns what was held. Throws ActionError.
HeldSale resumeHeldSale(qint64 id, const QString &saleNumber);

// Forgets a held sale and its lines. Throws ActionError.
void discardHeldSale(qint64 id);

} // namespace lb
