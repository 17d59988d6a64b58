#pragma once

#include <QString>

namespace lb {

// Where the program's files live: a build from source keeps them beside the program
// file; an installed program (CMake option LBPOS_PACKAGED) cannot write there and keeps
// them in the user's data and configuration folders.
enum class FolderLayout { BesideProgram, UserFolders };

// The layout this build was made for.
FolderLayout builtFolderLayout();

// The folder that stands for the program's folder (data/, install.ini, RELEASE/):
// $LBPOS_HOME, else the user's data folder (~/.local/share/lbpos) or the folder of the
// program file.
QString homeFolder(FolderLayout layout = builtFolderLayout());
// The configuration file: $LBPOS_CONFIG, else config.ini in the user's configuration
// folder (~/.config/lbpos) or in the home folder.
QString configFilePath(FolderLayout layout = builtFolderLayout());
// The store database file in the home folder.
QString storeFilePath();

// The command line's --home: the home folder of this run and of the programs it starts
// (restart, the scale program), so it goes before $LBPOS_HOME.
void setHomeFolder(const QString &folder);
// Creates the home folder, its data/ and the configuration file's folder where they are
// missing, readable by their owner only (the store and install.ini hold secrets).
// Returns what failed, or an empty text.
QString createProgramFolders(FolderLayout layout = builtFolderLayout());

// Settings of the installation, from install.ini in the home folder. The catalogue
// connection text and the default operator's password are secrets: the file must be
// readable by its owner only when it holds them.
struct InstallSettings {
    QString path;
    QString defaultOperatorName = QStringLiteral("admin");
    QString defaultOperatorPassword = QStringLiteral("admin");
    QString catalogueConnection; // ODBC connection text; empty: no catalogue server
    int catalogueLoginTimeoutSeconds = 5;
    QString supplierWebAddress = QStringLiteral("http://www.lanbai.net");
    QString supplierContact = QStringLiteral("技术支持：澜柏软件");
    // The label scale's PC program and its database: a Qt Sql driver name, and a file
    // or an ODBC connection text; relative paths lie under the home folder.
    QString scaleDriver = QStringLiteral("QODBC");
    QString scaleDatabase = QStringLiteral("RELEASE/mscale.mdb");
    QString scaleProgram = QStringLiteral("RELEASE/mscale.exe");
    bool readableByOthers = false; // group or world may read the file
};

InstallSettings readInstallSettings();

// One value of the file as its line stands, empty when missing: connection texts and
// passwords may hold ";" or "#", which the INI reader takes for a comment. Trimmed, with
// surrounding quotes optional; or Exact: every character after the "=" up to the line's
// end, spaces and quotes included (a password is what is written).
enum class InstallValue { Trimmed, Exact };
QString rawInstallValue(const QString &path, const QString &section, const QString &key,
                        InstallValue kind = InstallValue::Trimmed);

} // namespace lb
