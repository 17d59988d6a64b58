#include "core/install_settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace lb {

QString homeFolder()
{
    const QString fromEnvironment = qEnvironmentVariable("LBPOS_HOME");
    if (!fromEnvironment.isEmpty())
        return QDir(fromEnvironment).absolutePath();
    return QCoreApplication::applicationDirPath();
}

QString configFilePath()
{
    const QString fromEnvironment = qEnvironmentVariable("LBPOS_CONFIG");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
#ifdef Q_OS_WIN
    return QStringLiteral("D:\\RECYCLER\\config.ini");
#else
    return QDir(homeFolder()).filePath(QStringLiteral("config.ini"));
#endif
}

QString storeFilePath()
{
    return QDir(homeFolder()).filePath(QStringLiteral("data/mpdata.db"));
}

InstallSettings readInstallSettings()
{
    InstallSettings s;
    s.path = QDir(homeFolder()).filePath(QStringLiteral("install.ini"));
    QFileInfo info(s.path);
    if (!info.exists())
        return s;
    s.readableByOthers = info.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther);
    QSettings ini(s.path, QSettings::IniFormat);
    s.defaultOperatorName = ini.value(QStringLiteral("operator/name"), s.defaultOperatorName).toString();
    s.defaultOperatorPassword = ini.value(QStringLiteral("operator/password"), s.defaultOperatorPassword).toString();
    s.catalogueConnection = ini.value(QStringLiteral("catalogue/connection")).toString();
    s.catalogueLoginTimeoutSeconds = ini.value(QStringLiteral("catalogue/login_timeout"),
                                               s.catalogueLoginTimeoutSeconds).toInt();
    s.supplierWebAddress = ini.value(QStringLiteral("supplier/web"), s.supplierWebAddress).toString();
    s.supplierContact = ini.value(QStringLiteral("supplier/contact"), s.supplierContact).toString();
    return s;
}

} // namespace lb
