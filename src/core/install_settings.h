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
    bool readableByOthers = false;    // group or world may read the file
};

InstallSettings readInstallSettings();

} // namespace lb
