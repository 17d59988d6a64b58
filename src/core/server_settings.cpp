/*
 * Reads the shop server's settings from the installation file and refuses values that cannot be
 * used. QSettings serves to find the section; the values themselves are read raw from their lines.
 * The checks run in the order sslmode, port, till, password exposure, and the first that fails
 * throws, so a caller gets a fully checked result, nothing, or an ActionError.
 */
#include "core/server_settings.h"

#include "core/action_error.h"
#include "core/install_settings.h"

#include <QSettings>

namespace lb {

std::optional<ServerSettings> readServerSettings()
{
    const InstallSettings install = readInstallSettings();
    QSettings ini(install.path, QSettings::IniFormat);
    // The section's presence decides, not its content: an empty [server] section goes on and is
    // refused for its missing till number.
    if (!ini.childGroups().contains(QStringLiteral("server"), Qt::CaseInsensitive))
        return std::nullopt;
    const auto value = [&](const char *key) {
        return rawInstallValue(install.path, QStringLiteral("server"), QLatin1String(key));
    };
    ServerSettings s;
    s.host = value("host");
    s.database = value("database");
    s.user = value("user");
    s.password = rawInstallValue(install.path, QStringLiteral("server"), QStringLiteral("password"), InstallValue::Exact);
    s.service = value("service");
    s.sslmode = value("sslmode");
    s.sslrootcert = value("sslrootcert");
    static const QStringList sslModes{QStringLiteral("disable"), QStringLiteral("allow"),     QStringLiteral("prefer"),
                                      QStringLiteral("require"), QStringLiteral("verify-ca"), QStringLiteral("verify-full")};
    // An empty mode passes and stays empty. The comparison is case-sensitive, so "Require" is
    // refused.
    if (!s.sslmode.isEmpty() && !sslModes.contains(s.sslmode))
        throw ActionError(QStringLiteral("安装设置文件 %1 中 [server] 的 sslmode 只能是 %2 之一（建议 verify-full）。")
                              .arg(install.path, sslModes.join(QStringLiteral("、"))));
    bool whole = false;
    // A missing port keeps the default 5432 from the struct.
    if (const QString port = value("port"); !port.isEmpty()) {
        s.port = port.toInt(&whole);
        if (!whole || s.port < 1 || s.port > 65535)
            throw ActionError(
                QStringLiteral("安装设置文件 %1 中 [server] 的 port（端口）必须是 1 到 65535 的整数。").arg(install.path));
    }
    // A missing till reads as empty text, for which toInt clears the flag, so it is refused like
    // "abc" or 100.
    s.till = value("till").toInt(&whole);
    if (!whole || s.till < 1 || s.till > 99)
        throw ActionError(QStringLiteral("安装设置文件 %1 中 [server] 的 till（收银台号）必须是 1 到 99 的整数，"
                                         "且同一商店中每台收银机各不相同。")
                              .arg(install.path));
    // A file others can read is accepted as long as it holds no server password.
    if (!s.password.isEmpty() && install.readableByOthers)
        throw ActionError(
            QStringLiteral(
                "安装设置文件 %1 可被其他用户读取，其中的商店服务器密码不安全，"
                "本次不连接商店服务器，销售照常记在本机。请把该文件的权限改为仅所有者可读写（例如 chmod 600 %1）。")
                .arg(install.path));
    return s;
}

} // namespace lb
