/*
 * Keeps settings in an INI file by treating it as a list of text lines. A read walks the lines to
 * the first matching key; a write loads them all, edits them through setKey and replaces the whole
 * file, so lines it does not understand, such as comments, survive. Both paths go through
 * EnsureConfigFile and so create a missing file, which is why the first-run check has to come
 * before either.
 */
#include "store/config_file.h"

#include "core/action_error.h"
#include "core/decimal.h"
#include "core/gbk.h"
#include "core/install_settings.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

namespace lb {
namespace {

QStringList readLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ActionError(QStringLiteral("无法读取配置文件 %1：%2").arg(path, file.errorString()));
    QString text = fromGbk(file.readAll());
    // CR LF goes first: were the lone CR replaced before it, one CR LF would become two line
    // breaks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    QStringList lines = text.split(u'\n');
    // The break that ends the last line leaves an empty piece: "a=1\n" splits into "a=1" and "".
    // Kept, it would add a blank line at each rewrite.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

bool isSectionHeader(const QString &line, QString *name = nullptr)
{
    const QString t = line.trimmed();
    if (!t.startsWith(u'[') || !t.contains(u']'))
        return false;
    // For "[Set]" the bracket is at 4, so 3 characters are taken. Text after the bracket is
    // ignored.
    if (name)
        *name = t.mid(1, t.indexOf(u']') - 1).trimmed();
    return true;
}

bool keyOf(const QString &line, QString &key, QString &value)
{
    // The first "=" divides, so a value may hold more of them: "a=b=c" gives key "a" and value
    // "b=c".
    const qsizetype eq = line.indexOf(u'=');
    if (eq < 0 || line.trimmed().startsWith(u';'))
        return false;
    key = line.left(eq).trimmed();
    value = line.mid(eq + 1).trimmed();
    return true;
}

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Puts key=value into the lines: over the key's line in the section, else after the
// section's last non-blank line, else in a new section at the end.
void setKey(QStringList &lines, const QString &section, const QString &key, const QString &value)
{
    const QString entry = key + u'=' + value;
    qsizetype sectionAt = -1;
    qsizetype sectionEnd = lines.size();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString name, k, v;
        if (isSectionHeader(lines[i], &name)) {
            // The next header of whatever name ends the search, so a second section of the same
            // name is not looked at.
            if (sectionAt >= 0) {
                sectionEnd = i;
                break;
            }
            if (sameName(name, section))
                sectionAt = i;
        } else if (sectionAt >= 0 && keyOf(lines[i], k, v) && sameName(k, key)) {
            lines[i] = entry;
            return;
        }
    }
    if (sectionAt < 0) {
        lines.append(u'[' + section + u']');
        lines.append(entry);
        return;
    }
    qsizetype at = sectionEnd;
    // Blank lines before the next header stay there: with "[a]", "x=1", "", "[b]" the end is 3, at
    // steps back to 2 and the entry lands under "x=1".
    while (at > sectionAt + 1 && lines[at - 1].trimmed().isEmpty())
        --at;
    lines.insert(at, entry);
}

} // namespace

bool configFileExists()
{
    return QFileInfo::exists(configFilePath());
}

ConfigFileState EnsureConfigFile()
{
    ConfigFileState state{configFilePath(), false};
    if (!QFileInfo::exists(state.path)) {
        // WriteOnly empties a file that exists, so this is reached only when none was found.
        QFile file(state.path);
        if (!file.open(QIODevice::WriteOnly))
            throw ActionError(QStringLiteral("无法创建配置文件 %1：%2").arg(state.path, file.errorString()));
    }
    state.exists = true;
    return state;
}

QString ReadConfigValue(const QString &section, const QString &key)
{
    if (section.isEmpty() || key.isEmpty())
        return {};
    const ConfigFileState state = EnsureConfigFile();
    bool inSection = false;
    for (const QString &line : readLines(state.path)) {
        QString name, k, v;
        // A key outside the wanted section is skipped, and the first match wins over later
        // duplicates.
        if (isSectionHeader(line, &name))
            inSection = sameName(name, section);
        else if (inSection && keyOf(line, k, v) && sameName(k, key))
            return v;
    }
    return {};
}

bool WriteConfigValue(const QString &section, const QString &key, const QString &value)
{
    return WriteConfigValues(section, {{key, value}});
}

bool WriteConfigValues(const QString &section, const QList<std::pair<QString, QString>> &values)
{
    if (section.isEmpty())
        return false;
    // Keys are checked before the file is touched, so one empty key leaves the file as it was.
    for (const auto &[key, value] : values)
        if (key.isEmpty())
            return false;
    const ConfigFileState state = EnsureConfigFile();
    QStringList lines = readLines(state.path);
    // The pairs work on the same lines in turn, so a key given twice ends with its last value.
    for (const auto &[key, value] : values)
        setKey(lines, section, key, value);
    // QSaveFile writes to a temporary file and puts it in place at commit; a failure before that
    // leaves the old settings whole.
    QSaveFile file(state.path);
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += toGbk(line) + "\r\n";
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw ActionError(QStringLiteral("无法写入配置文件 %1：%2").arg(state.path, file.errorString()));
    return true;
}

void writeFirstRunConfigDefaults()
{
    if (configFileExists())
        return;
    const QString section = QStringLiteral("set");
    WriteConfigValue(section, QStringLiteral("kxcom"), QStringLiteral("COM1"));
    WriteConfigValue(section, QStringLiteral("jjcom"), QStringLiteral("无"));
    WriteConfigValue(section, QStringLiteral("dayinji"), QString());
    WriteConfigValue(section, QStringLiteral("sfdy"), QStringLiteral("0"));
}

bool configFlagIsYes(const QString &value)
{
    const QString t = value.trimmed();
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    const std::optional<Decimal> number = Decimal::parse(t);
    return number && !number->isZero();
}

} // namespace lb
