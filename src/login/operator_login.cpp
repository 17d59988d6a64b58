#include "login/operator_login.h"

#include "core/password_hash.h"
#include "store/store.h"

#include <QSqlQuery>

namespace lb {

std::optional<QString> authenticateOperator(const QString &name, const QString &password)
{
    QSqlQuery q = Store::run(QStringLiteral("SELECT zw, mm FROM czy WHERE mc = ? ORDER BY id"), {name});
    while (q.next())
        if (checkPassword(password, q.value(1).toString()))
            return q.value(0).toString();
    return std::nullopt;
}

} // namespace lb
