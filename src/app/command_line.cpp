/*
 * Turns the program's arguments into one CommandLine value: run, print a text, or refuse with a
 * text. Nothing is printed and the program is not ended here; the caller acts on the outcome. The
 * same option objects feed both the parser and the help text, so the two agree on names and value
 * names.
 */
#include "app/command_line.h"

#include "core/program_version.h"

#include <QCommandLineParser>
#include <QList>

namespace lb {
namespace {

const QCommandLineOption kHelp({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("显示本帮助后退出。"));
const QCommandLineOption kVersion({QStringLiteral("v"), QStringLiteral("version")}, QStringLiteral("显示版本号后退出。"));
const QCommandLineOption kHome(QStringLiteral("home"),
                               QStringLiteral("数据文件夹（data/mpdata.db、install.ini、RELEASE/），"
                                              "代替环境变量 LBPOS_HOME。"),
                               QStringLiteral("文件夹"));

// Columns a terminal gives a text: Chinese characters take two.
qsizetype columns(const QString &text)
{
    // Counted per UTF-16 unit, from U+2E80 upwards as two: "<文件夹>" gives 1 + 6 + 1 = 8.
    qsizetype n = 0;
    for (const QChar c : text)
        n += c.unicode() >= 0x2E80 ? 2 : 1;
    return n;
}

QString optionTitle(const QCommandLineOption &option)
{
    QStringList names;
    for (const QString &name : option.names())
        names << (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
    QString title = names.join(QStringLiteral(", "));
    if (!option.valueName().isEmpty())
        title += QStringLiteral(" <%1>").arg(option.valueName());
    return title;
}

QString helpText(const QList<QCommandLineOption> &options)
{
    qsizetype width = 0;
    for (const QCommandLineOption &option : options)
        width = std::max(width, columns(optionTitle(option)));
    QString text = QStringLiteral("用法：lbpos [选项]\n澜柏超市便捷收银：收银台与后台管理。\n\n选项：\n");
    for (const QCommandLineOption &option : options) {
        const QString title = optionTitle(option);
        // Pads by columns, not characters, so the descriptions line up. The widest title, "--home
        // <文件夹>", takes 15 and gets 3 spaces; "-h, --help" takes 10 and gets 8.
        text += QStringLiteral("  ") + title + QString(width - columns(title) + 3, u' ') + option.description() + u'\n';
    }
    text += QStringLiteral("\n环境变量：\n  LBPOS_HOME    数据文件夹\n  LBPOS_CONFIG  配置文件\n");
    return text;
}

CommandLine refused(const QString &what)
{
    return {CommandLine::Outcome::Refuse, what + QStringLiteral("用 lbpos --help 查看用法。\n"), {}};
}

CommandLine homeWithoutFolder()
{
    return refused(QStringLiteral("选项 --home 后面要写一个文件夹。"));
}

} // namespace

CommandLine readCommandLine(const QStringList &arguments)
{
    const QList<QCommandLineOption> options{kHelp, kVersion, kHome};
    QCommandLineParser parser;
    parser.addOptions(options);
    // parse() only reports failure, where process() would print and exit by itself. An unknown
    // option is refused even beside --help.
    if (!parser.parse(arguments)) {
        if (!parser.unknownOptionNames().isEmpty())
            return refused(QStringLiteral("未知的选项：%1。").arg(parser.unknownOptionNames().join(QStringLiteral("、"))));
        // A closing --home with nothing after it ends here.
        return homeWithoutFolder();
    }
    // Help wins over version, and both over stray arguments, which are refused only below.
    if (parser.isSet(kHelp))
        return {CommandLine::Outcome::Print, helpText(options), {}};
    if (parser.isSet(kVersion))
        return {CommandLine::Outcome::Print, QStringLiteral("lbpos %1\n").arg(QStringLiteral(LBPOS_VERSION)), {}};
    if (!parser.positionalArguments().isEmpty())
        return refused(QStringLiteral("多余的参数：%1。").arg(parser.positionalArguments().join(u' ')));
    const QString home = parser.value(kHome);
    // An empty home in the result means "not given", so an explicit `--home=` must be refused or
    // it would pass unnoticed.
    if (parser.isSet(kHome) && home.isEmpty())
        return homeWithoutFolder();
    return {CommandLine::Outcome::Run, {}, home};
}

} // namespace lb
