#include "core/install_settings.h"

#include <QCoreApplication>
#include <QFile>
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

namespace {

// An ODBC connection text is full of ";", which the INI reader takes for a comment:
// read the line as it stands (surrounding quotes optional).
QString rawValue(const QString &path, const QString &section, const QString &key)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    bool inSection = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(u'[')) {
            inSection = line.compare(u'[' + section + u']', Qt::CaseInsensitive) == 0;
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        if (!inSection || eq < 0 || line.left(eq).trimmed().compare(key, Qt::CaseInsensitive) != 0)
            continue;
        QString value = line.mid(eq + 1).trimmed();
        if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"'))
            value = value.mid(1, value.size() - 2);
        return value;
    }
    return {};
}

} // namespace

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
    s.catalogueConnection = rawValue(s.path, QStringLiteral("catalogue"), QStringLiteral("connection"));
    s.catalogueLoginTimeoutSeconds = ini.value(QStringLiteral("catalogue/login_timeout"),
                                               s.catalogueLoginTimeoutSeconds).toInt();
    s.supplierWebAddress = ini.value(QStringLiteral("supplier/web"), s.supplierWebAddress).toString();
    s.supplierContact = ini.value(QStringLiteral("supplier/contact"), s.supplierContact).toString();
    s.scaleDriver = ini.value(QStringLiteral("scale/driver"), s.scaleDriver).toString();
    if (const QString database = rawValue(s.path, QStringLiteral("scale"), QStringLiteral("database")); !database.isEmpty())
        s.scaleDatabase = database;
    s.scaleProgram = ini.value(QStringLiteral("scale/program"), s.scaleProgram).toString();
    return s;
}

} // namespace lb
