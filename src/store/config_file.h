#pragma once

#include <QList>
#include <QString>
#include <utility>

namespace lb {

// The machine's settings file: INI in GBK with CR LF line ends, one section "Set" with
// kxcom, jjcom, dayinji and sfdy. Section and key names match without regard to case.
// A reading reads the file anew unless it is the same file, unchanged, as at the last
// reading (a file written within the last second is always read anew).
struct ConfigFileState {
    QString path;
    bool exists = false;
};

// Creates an empty file when none is there. Throws ActionError naming the file when it
// cannot be created (a missing folder, say).
ConfigFileState EnsureConfigFile();
// The value, or the empty text when the section or key is empty or absent.
QString ReadConfigValue(const QString &section, const QString &key);
// Sets the key, adding section and key when missing; false for an empty section or key.
// Throws ActionError naming the file when it cannot be written.
bool WriteConfigValue(const QString &section, const QString &key, const QString &value);
// Sets several keys of one section in one rewrite of the file: all of them land or none.
bool WriteConfigValues(const QString &section, const QList<std::pair<QString, QString>> &values);

// Whether the file is there yet (first run), without creating it.
bool configFileExists();
// First run: kxcom=COM1, jjcom=无, dayinji (no value), sfdy=0 under section "set".
void writeFirstRunConfigDefaults();

// sfdy read leniently: a number not 0, or "true" in any case, is yes; all else is no.
bool configFlagIsYes(const QString &value);

} // namespace lb
