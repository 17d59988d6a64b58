#pragma once

#include <QString>

namespace lb {

// "积分兑换": adds the whole-number change (negative subtracts) to the points of the
// member with this card (empty: none selected) and records it in jfdf, in one
// transaction, with the points read inside it. Returns the message when nothing was
// written, empty when done. Throws ActionError on a database error.
QString exchangePoints(const QString &card, const QString &changeText);

} // namespace lb
