#include "login/operator_login.h"

#include "store/store.h"

#include <QSqlQuery>

namespace lb {
namespace {

// The hash of a random password that was thrown away, at the limits the program stores
// passwords with (HashCost::Interactive).
const QString kNoAccountHash =
    QStringLiteral("$argon2id$v=19$m=65536,t=2,p=1$tro3iCvbvOxts09B+KRwug$2wp4cEPMLe1b3ETl6fhLX3FVzfoJqwf8/paOUR4qMjo");

} // namespace

std::optional<QString> authenticateOperator(const QString &name, const QString &password, const PasswordCheck &check)
{
    QSqlQuery q = Store::run(QStringLiteral("SELECT zw, mm FROM czy WHERE mc = ? ORDER BY id"), {name});
    bool checked = false;
    // A failed read is the store's error, never "wrong name or password".
    while (Store::next(q)) {
        const QString hash = q.value(1).toString();
        // Every operator has a password: an empty stored hash never lets anyone in.
        if (hash.isEmpty())
            continue;
        checked = true;
        if (check(password, hash))
            return q.value(0).toString();
    }
    if (!checked)
        check(password, kNoAccountHash);
    return std::nullopt;
}

} // namespace lb
