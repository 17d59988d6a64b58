/*
 * Turns a failed login's text into advice by looking for known English phrases anywhere in it, in
 * any letter case. The tests run from top to bottom and the first match wins; user and database
 * only fill in the messages and are not compared with the text.
 */
#include "shop_server/login_refusal.h"

namespace lb {

QString loginRefusal(const QString &text, const QString &user, const QString &database)
{
    const auto says = [&](const char *words) { return text.contains(QLatin1String(words), Qt::CaseInsensitive); };
    if (says("password authentication failed") || says("no password supplied"))
        return QStringLiteral("登录被拒绝：用户“%1”的密码不对，请核对 install.ini 中 [server] 的 password").arg(user);
    // The name stands between the two phrases, as in: role "till" does not exist. So they are
    // looked for separately.
    if (says("role") && says("does not exist"))
        return QStringLiteral("登录被拒绝：服务器上没有用户“%1”，请核对 install.ini 中 [server] 的 user").arg(user);
    if (says("database") && says("does not exist"))
        return QStringLiteral("服务器上没有数据库“%1”，请核对 install.ini 中 [server] 的 database").arg(database);
    // A checked connection (sslmode verify-full) to a server that is not the one set up.
    if (says("certificate verify failed"))
        return QStringLiteral("服务器的证书不是 install.ini 中 [server] 的 sslrootcert "
                              "那张证书签发的：它可能不是本店的商店服务器，本机不连接它");
    if (says("does not match host name"))
        return QStringLiteral(
            "服务器证书上的名称和 install.ini 中 [server] 的 host 不符：它可能不是本店的商店服务器，本机不连接它");
    if (says("root certificate file") && says("does not exist"))
        return QStringLiteral("找不到 install.ini 中 [server] 的 sslrootcert 所指的证书文件，不能核对服务器");
    if (says("server does not support SSL"))
        return QStringLiteral("服务器没有开加密连接，而 install.ini 要求加密：请在服务器上运行 shop-server.sh --tls");
    if (says("no pg_hba.conf entry"))
        return QStringLiteral("服务器不允许本机登录：请在服务器的 pg_hba.conf 中加上本机的网段");
    // A text that matches nothing, such as a refused connection or a message in another language,
    // counts as a failure to wait out.
    return {};
}

} // namespace lb
