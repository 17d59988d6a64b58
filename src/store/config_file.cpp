#include "store/config_file.h"

#include "core/action_error.h"
#include "core/decimal.h"
#include "core/gbk.h"
#include "core/install_settings.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

#include <ctime>
#include <optional>
#include <sys/stat.h>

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

// The file as a reading found it: while none of these differ it is the same file,
// unchanged since.
struct FileState {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};
    friend bool operator==(const FileState &a, const FileState &b)
    {
        const auto same = [](const timespec &x, const timespec &y) {
            return x.tv_sec == y.tv_sec && x.tv_nsec == y.tv_nsec;
        };
        return a.device == b.device && a.inode == b.inode && a.size == b.size && same(a.modified, b.modified)
               && same(a.changed, b.changed);
    }
};

std::optional<FileState> stateOf(const QString &path)
{
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return FileState{info.st_dev, info.st_ino, info.st_size, info.st_mtim, info.st_ctim};
}

// The file system's clock moves in ticks: a file written within the last second could be
// written again without its times changing, so it is read anew until it has rested.
bool rested(const FileState &state)
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return now.tv_sec - state.modified.tv_sec > 1 && now.tv_sec - state.changed.tv_sec > 1;
}

// The lines of the file as last read, kept while the file stays as it was: every
// posting reads two or three keys, each a read of the whole file from disk before.
struct LastRead {
    bool kept = false;
    QString path;
    FileState state;
    QStringList lines;
};

LastRead &lastRead()
{
    static LastRead read;
    return read;
}

// The file's lines, from the last reading when the file is unchanged since; an empty file
// is made when none is there (EnsureConfigFile).
QStringList currentLines()
{
    const QString path = configFilePath();
    std::optional<FileState> state = stateOf(path);
    if (!state) {
        EnsureConfigFile();
        state = stateOf(path);
    }
    LastRead &last = lastRead();
    if (state && last.kept && last.path == path && last.state == *state)
        return last.lines;
    QStringList lines = readLines(path);
    last.kept = state && rested(*state);
    if (last.kept) {
        last.path = path;
        last.state = *state;
        last.lines = lines;
    }
    return lines;
}

} // namespace

bool configFileExists()
{
    return QFileInfo::exists(configFilePath());
}

ConfigFileState EnsureConfigFile()
{
    ConfigFileState state{configFilePath(), false};
    if (!stateOf(state.path)) {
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
    bool inSection = false;
    for (const QString &line : currentLines()) {
        QString name, k, v;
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
    for (const auto &[key, value] : values)
        if (key.isEmpty())
            return false;
    const ConfigFileState state = EnsureConfigFile();
    lastRead().kept = false; // whatever comes of the writing, the next reading reads the file
    QStringList lines = readLines(state.path);
    for (const auto &[key, value] : values)
        setKey(lines, section, key, value);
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
