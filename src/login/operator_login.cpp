#include "login/operator_login.h"

#include "core/password_hash.h"
#include "store/store.h"

#include <QSqlQuery>

namespace lb {

std::optional<QString> authenticateOperator(const QString &name, const QString &password)
{
    QSqlQuery q = Store::run(QStringLiteral("SELECT zw, mm FROM czy WHERE mc = ? ORDER BY id"), {name});
    // Every operator has a password: an empty stored hash never lets anyone in.
    while (q.next()) {
        const QString hash = q.value(1).toString();
        if (!hash.isEmpty() && checkPassword(password, hash))
            return q.value(0).toString();
    }
    return std::nullopt;
}

} // namespace lb
