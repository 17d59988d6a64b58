/*
 * Sends Qt's messages to a log file of limited size and passes them on to the handler that was
 * installed before. Starting sets the path and then installs the handler; from there a message is
 * put on one line, written under a lock and forwarded. The path, the lock and the former handler
 * live in one shared object.
 */
#include "core/program_log.h"

#include "core/install_settings.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMutex>

Q_LOGGING_CATEGORY(lbAction, "lb.action")
Q_LOGGING_CATEGORY(lbStore, "lb.store")
Q_LOGGING_CATEGORY(lbServer, "lb.server")
Q_LOGGING_CATEGORY(lbPrint, "lb.print")
Q_LOGGING_CATEGORY(lbImport, "lb.import")

namespace lb {
namespace {

struct Log {
    QMutex mutex;
    QString path;
    // Null means no handler to forward to.
    QtMessageHandler before = nullptr;
};

Log &theLog()
{
    static Log log;
    return log;
}

const char *levelName(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg:
        return "debug";
    case QtInfoMsg:
        return "info";
    case QtWarningMsg:
        return "warning";
    case QtCriticalMsg:
        return "critical";
    case QtFatalMsg:
        return "fatal";
    }
    return "?";
}

// lbpos.log becomes lbpos.log.1, .1 becomes .2 and so on; the last one kept goes.
void rotate(const QString &path)
{
    QFile::remove(path + QStringLiteral(".%1").arg(kLogFilesKept - 1));
    // Goes from the highest number down so that the target name is free, as QFile::rename does not
    // overwrite. With five files kept, .4 is removed, then .3 becomes .4, .2 becomes .3 and .1
    // becomes .2.
    for (int n = kLogFilesKept - 2; n >= 1; --n)
        QFile::rename(path + QStringLiteral(".%1").arg(n), path + QStringLiteral(".%1").arg(n + 1));
    QFile::rename(path, path + QStringLiteral(".1"));
}

void writeLine(const QString &path, const QByteArray &line)
{
    QFile file(path);
    // The coming line counts too, so the file is moved aside before it would pass the limit, not
    // after.
    if (file.size() + line.size() > kLogFileBytes)
        rotate(path);
    // The log never stops the program: a file that cannot be written loses the line.
    if (file.open(QIODevice::WriteOnly | QIODevice::Append))
        file.write(line);
}

void toLog(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    Log &log = theLog();
    {
        // Held over the size check, the rotation and the write, so that threads cannot rotate
        // twice or mix lines; released before the former handler runs.
        const QMutexLocker locked(&log.mutex);
        QString oneLine = text;
        oneLine.replace(u'\n', QStringLiteral(" / "));
        const QByteArray line = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toUtf8()
                                + ' ' + (context.category ? context.category : "default") + ' ' + levelName(type) + ' '
                                + oneLine.toUtf8() + '\n';
        writeLine(log.path, line);
    }
    if (log.before)
        log.before(type, context, text);
}

} // namespace

QString programLogPath()
{
    return QDir(homeFolder()).filePath(QStringLiteral("lbpos.log"));
}

void startProgramLog()
{
    Log &log = theLog();
    {
        const QMutexLocker locked(&log.mutex);
        log.path = programLogPath();
    }
    const QtMessageHandler before = qInstallMessageHandler(toLog);
    // A second start gets toLog itself back; keeping that as the former handler would make toLog
    // call itself without end.
    if (before != toLog)
        log.before = before;
}

void stopProgramLog()
{
    // A null former handler brings back Qt's default one.
    qInstallMessageHandler(theLog().before);
    theLog().before = nullptr;
}

} // namespace lb
