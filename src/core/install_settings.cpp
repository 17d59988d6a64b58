/*
 * Decides where the program keeps its data, configuration and store, creates those folders, and
 * reads install.ini from the home folder. An environment variable overrides the layout's choice
 * for the home folder and for the configuration file. The store and install.ini are located
 * through the home folder, so a change of home should come before they are looked up.
 */
#include "core/install_settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace lb {

FolderLayout builtFolderLayout()
{
#ifdef LBPOS_PACKAGED
    return FolderLayout::UserFolders;
#else
    return FolderLayout::BesideProgram;
#endif
}

QString homeFolder(FolderLayout layout)
{
    const QString fromEnvironment = qEnvironmentVariable("LBPOS_HOME");
    if (!fromEnvironment.isEmpty())
        return QDir(fromEnvironment).absolutePath();
    // Qt builds this path from the application's organization and name, so both must be set before
    // the first call.
    if (layout == FolderLayout::UserFolders)
        return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return QCoreApplication::applicationDirPath();
}

QString configFilePath(FolderLayout layout)
{
    // Taken as given: unlike the home folder, a relative path here is not made absolute.
    const QString fromEnvironment = qEnvironmentVariable("LBPOS_CONFIG");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    if (layout == FolderLayout::UserFolders)
        return QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation))
            .filePath(QStringLiteral("config.ini"));
#ifdef Q_OS_WIN
    return QStringLiteral("D:\\RECYCLER\\config.ini");
#else
    return QDir(homeFolder(layout)).filePath(QStringLiteral("config.ini"));
#endif
}

QString storeFilePath()
{
    return QDir(homeFolder()).filePath(QStringLiteral("data/mpdata.db"));
}

void setHomeFolder(const QString &folder)
{
    // The environment carries the choice, so later homeFolder() calls find it, as do child
    // processes that inherit it. The path is made absolute now, so a later change of working
    // directory does not move it.
    qputenv("LBPOS_HOME", QDir(folder).absolutePath().toLocal8Bit());
}

namespace {

// A folder that already exists keeps its permissions: it may be one the user chose.
bool makeOwnerOnlyFolder(const QString &path)
{
    if (QFileInfo(path).isDir())
        return true;
    // Missing parents get default permissions; only the last folder is made owner-only.
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    // The second check accepts a folder that appeared between the first check and mkdir.
    return QDir().mkdir(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner)
           || QFileInfo(path).isDir();
}

} // namespace

QString createProgramFolders(FolderLayout layout)
{
    const QString home = homeFolder(layout);
    // Home comes before its data folder: the other way round, mkpath would create home as a mere
    // parent, with default permissions. An empty result means success; otherwise the message names
    // the first folder that failed.
    const QStringList folders{home, QDir(home).filePath(QStringLiteral("data")),
                              QFileInfo(configFilePath(layout)).absolutePath()};
    for (const QString &folder : folders)
        if (!makeOwnerOnlyFolder(folder))
            return QStringLiteral("无法创建文件夹 %1，请检查它的上级文件夹是否可写。").arg(QDir::toNativeSeparators(folder));
    return {};
}

// Reads one value without QSettings, whose INI format treats backslashes as escapes and commas as
// list separators. The first matching key wins, and section and key ignore case. An unopened file,
// an absent key and an empty value all give an empty string.
QString rawInstallValue(const QString &path, const QString &section, const QString &key, InstallValue kind)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    bool inSection = false;
    while (!file.atEnd()) {
        QString whole = QString::fromUtf8(file.readLine());
        while (whole.endsWith(u'\n') || whole.endsWith(u'\r'))
            whole.chop(1);
        const QString line = whole.trimmed();
        if (line.startsWith(u'[')) {
            inSection = line.compare(u'[' + section + u']', Qt::CaseInsensitive) == 0;
            continue;
        }
        // Only the first '=' separates, so "connection=Driver=x" gives "Driver=x".
        const qsizetype eq = line.indexOf(u'=');
        if (!inSection || eq < 0 || line.left(eq).trimmed().compare(key, Qt::CaseInsensitive) != 0)
            continue;
        // Searches the untrimmed line, since leading spaces shift the position; spaces and quotes
        // after '=' are kept.
        if (kind == InstallValue::Exact)
            return whole.mid(whole.indexOf(u'=') + 1);
        QString value = line.mid(eq + 1).trimmed();
        if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"'))
            value = value.mid(1, value.size() - 2);
        return value;
    }
    return {};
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
    // Each current member serves as the fallback, so an absent key keeps its default.
    s.defaultOperatorName = ini.value(QStringLiteral("operator/name"), s.defaultOperatorName).toString();
    s.defaultOperatorPassword = ini.value(QStringLiteral("operator/password"), s.defaultOperatorPassword).toString();
    s.catalogueConnection = rawInstallValue(s.path, QStringLiteral("catalogue"), QStringLiteral("connection"));
    s.catalogueLoginTimeoutSeconds =
        ini.value(QStringLiteral("catalogue/login_timeout"), s.catalogueLoginTimeoutSeconds).toInt();
    s.supplierWebAddress = ini.value(QStringLiteral("supplier/web"), s.supplierWebAddress).toString();
    s.supplierContact = ini.value(QStringLiteral("supplier/contact"), s.supplierContact).toString();
    s.scaleDriver = ini.value(QStringLiteral("scale/driver"), s.scaleDriver).toString();
    // An empty result keeps the default here, whereas the catalogue connection above is replaced
    // even by an empty one.
    if (const QString database = rawInstallValue(s.path, QStringLiteral("scale"), QStringLiteral("database"));
        !database.isEmpty())
        s.scaleDatabase = database;
    s.scaleProgram = ini.value(QStringLiteral("scale/program"), s.scaleProgram).toString();
    return s;
}

} // namespace lb
