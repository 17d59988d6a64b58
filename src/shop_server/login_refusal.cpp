#include "shop_server/login_refusal.h"

namespace lb {

QString loginRefusal(const QString &text, const QString &user, const QString &database)
{
    const auto says = [&](const char *words) { return text.contains(QLatin1String(words), Qt::CaseInsensitive); };
    if (says("password authentication failed") || says("no password supplied"))
        return QStringLiteral("登录被拒绝：用户“%1”的密码不对，请核对 install.ini 中 [server] 的 password").arg(user);
    if (says("role") && says("does not exist"))
        return QStringLiteral("登录被拒绝：服务器上没有用户“%1”，请核对 install.ini 中 [server] 的 user").arg(user);
    if (says("database") && says("does not exist"))
        return QStringLiteral("服务器上没有数据库“%1”，请核对 install.ini 中 [server] 的 database").arg(database);
    if (says("no pg_hba.conf entry"))
        return QStringLiteral("服务器不允许本机登录：请在服务器的 pg_hba.conf 中加上本机的网段");
    return {};
}

} // namespace lb
