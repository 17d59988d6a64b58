#pragma once

#include <QString>

namespace lb {

// The folder that stands for the program's folder (data/, RELEASE/): $LBPOS_HOME,
// or the folder of the program file.
QString homeFolder();
// The configuration file: $LBPOS_CONFIG, or config.ini in the home folder.
QString configFilePath();
// The store database file in the home folder.
QString storeFilePath();

// Settings of the installation, from install.ini in the home folder. The catalogue
// connection text and the default operator's password are secrets: the file must be
// readable by its owner only when it holds them.
struct InstallSettings {
    QString path;
    QString defaultOperatorName = QStringLiteral("admin");
    QString defaultOperatorPassword = QStringLiteral("admin");
    QString catalogueConnection;      // ODBC connection text; empty: no catalogue server
    int catalogueLoginTimeoutSeconds = 5;
    QString supplierWebAddress = QStringLiteral("http://www.lanbai.net");
    QString supplierContact = QStringLiteral("技术支持：澜柏软件");
    // The label scale's PC program and its database: a Qt Sql driver name, and a file
    // or an ODBC connection text; relative paths lie under the home folder.
    QString scaleDriver = QStringLiteral("QODBC");
    QString scaleDatabase = QStringLiteral("RELEASE/mscale.mdb");
    QString scaleProgram = QStringLiteral("RELEASE/mscale.exe");
    bool readableByOthers = false;    // group or world may read the file
};

InstallSettings readInstallSettings();

} // namespace lb
