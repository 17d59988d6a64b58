/*
 * Builds the shop server's connection settings from install.ini, checking the till number and the
 * password's exposure before handing them over.
 */
#include "shop_server/server_settings_stand_in.h"

#include "core/action_error.h"
#include "core/install_settings.h"

#include <QSettings>

namespace lb {

std::optional<ServerSettings> readServerSettingsStandIn()
{
    const InstallSettings install = readInstallSettings();
    QSettings ini(install.path, QSettings::IniFormat);
    // Asked before beginGroup(), since childGroups() lists the groups below the current one.
    if (!ini.childGroups().contains(QStringLiteral("server")))
        return std::nullopt;
    ini.beginGroup(QStringLiteral("server"));
    ServerSettings settings;
    settings.host = ini.value(QStringLiteral("host")).toString();
    settings.port = ini.value(QStringLiteral("port"), 5432).toInt();
    settings.database = ini.value(QStringLiteral("database")).toString();
    settings.user = ini.value(QStringLiteral("user")).toString();
    settings.password = ini.value(QStringLiteral("password")).toString();
    settings.service = ini.value(QStringLiteral("service")).toString();
    settings.till = ini.value(QStringLiteral("till")).toInt();
    // A missing or non-numeric till reads as 0 through toInt(), so it is refused here too.
    if (settings.till < 1 || settings.till > 99)
        throw ActionError(QStringLiteral("install.ini 的 [server] till 必须是 1 到 99 之间的收银机号"));
    // Settings without a password, such as those naming only a service, pass whatever the file's
    // permissions.
    if (!settings.password.isEmpty() && install.readableByOthers)
        throw ActionError(QStringLiteral("install.ini 含商店服务器密码，却能被其他用户读取：请执行 chmod 600 install.ini"));
    return settings;
}

} // namespace lb
