#pragma once

#include "core/decimal.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace lb {

// A top-up as it was recorded: what its receipt prints.
struct TopUp {
    QString card;
    QString name;
    QString receivedText; // trimmed, as typed
    QString creditedText; // trimmed, as typed
    Decimal bonus;        // credited minus received
    Decimal balance;      // the stored value after the top-up, as written to czxf.ye
    QDateTime time;
};

struct TopUpOutcome {
    QString refusal; // the message when nothing was written
    std::optional<TopUp> done;
};

// "充值" for the member with this card (empty: none selected): raises the stored value by
// the credited amount and records the top-up in czxf, in one transaction, with the
// balance read inside it. Throws ActionError on a database error.
TopUpOutcome topUpMember(const QString &card, const QString &receivedText, const QString &creditedText);

} // namespace lb
