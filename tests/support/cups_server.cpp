/*
 * Runs a throwaway cupsd and plays the network printer it delivers to, so that a print job can be
 * followed from the queue to its raw bytes. start() writes the configuration into the temporary
 * folder, points libcups and the command line tools at the socket there and polls until the
 * scheduler answers. addRawQueue() then ties a queue to the port of a sink, and takeJob() reads
 * what the backend sends to it. A frozen scheduler answers nothing, so stop() and the destructor
 * thaw it before anything else.
 */
#include "support/cups_server.h"

#include <signal.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>

#include <arpa/inet.h>
#include <cups/cups.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace lbtest {

RawPrinterSink::RawPrinterSink()
{
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // The port stays 0, so bind() gets a free one from the kernel and getsockname() below reads
    // back which. Up to the backlog, connections are taken in before takeJob() is called, so a job
    // may arrive before the test waits for it.
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr *>(&address), length) != 0
        || ::listen(listener_, 8) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr *>(&address), &length) != 0)
        qFatal("receipt printer stand-in: cannot listen");
    port_ = ntohs(address.sin_port);
}

RawPrinterSink::~RawPrinterSink()
{
    ::close(listener_);
}

std::optional<QByteArray> RawPrinterSink::takeJob(int timeoutMs)
{
    pollfd waiting{listener_, POLLIN, 0};
    if (::poll(&waiting, 1, timeoutMs) != 1)
        return std::nullopt;
    const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0)
        return std::nullopt;
    QByteArray job;
    char buffer[4096];
    // The timeout starts again for each wait, so it limits the silence between two pieces of data
    // and not the time of the whole job.
    pollfd reading{connection, POLLIN, 0};
    // The backend half-closes when the job is sent and then waits for us to close.
    while (::poll(&reading, 1, timeoutMs) == 1) {
        const ssize_t n = ::recv(connection, buffer, sizeof buffer, 0);
        if (n <= 0)
            break;
        job.append(buffer, n);
    }
    ::close(connection);
    // A connection that sent nothing still counts as a job: the result is then an empty array and
    // not nullopt.
    return job;
}

CupsServer::~CupsServer()
{
    thaw();
    if (started_) {
        // The jobs are cancelled while the scheduler still runs, because the cancel command needs
        // it to answer.
        cancelAllJobs();
        stop();
    }
    // An unset variable and an empty one look the same in previousServer_, so the flag decides
    // between restoring and removing.
    if (hadPreviousServer_)
        qputenv("CUPS_SERVER", previousServer_);
    else
        qunsetenv("CUPS_SERVER");
    cupsSetServer(nullptr);
}

QString CupsServer::socketPath() const
{
    return QDir(dir_.path()).filePath(QStringLiteral("cups.sock"));
}

QString CupsServer::errorLog() const
{
    QFile log(QDir(dir_.path()).filePath(QStringLiteral("error_log")));
    return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll().right(2000)) : QString();
}

bool CupsServer::run(const QString &program, const QStringList &arguments, QString *output)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    const bool finished = process.waitForFinished(20000);
    const QString text = QString::fromUtf8(process.readAll());
    // The output is handed over on failure too; start() puts the last lpstat answer into its error
    // text.
    if (output)
        *output = text;
    // The exit code means something only after a normal exit, so a timeout and a crash are tested
    // first.
    if (!finished || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        error_ = program + QLatin1Char(' ') + arguments.join(QLatin1Char(' ')) + QStringLiteral(": ") + text;
        return false;
    }
    return true;
}

bool CupsServer::start()
{
    if (!dir_.isValid()) {
        error_ = QStringLiteral("no temporary folder");
        return false;
    }
    // The backend runs as user lp and must reach the spool inside this folder.
    QFile::setPermissions(dir_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                           | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    const QDir dir(dir_.path());
    for (const char *sub : {"spool", "spool/tmp", "cache", "state"})
        dir.mkpath(QLatin1String(sub));

    const QString d = dir_.path();
    QFile files(dir.filePath(QStringLiteral("cups-files.conf")));
    files.open(QIODevice::WriteOnly);
    files.write(QStringLiteral("ServerRoot %1\nRequestRoot %1/spool\nTempDir %1/spool/tmp\nCacheDir %1/cache\n"
                               "StateDir %1/state\nAccessLog %1/access_log\nErrorLog %1/error_log\n"
                               "PageLog %1/page_log\nSystemGroup root\n")
                    .arg(d)
                    .toUtf8());
    files.close();
    QFile conf(dir.filePath(QStringLiteral("cupsd.conf")));
    conf.open(QIODevice::WriteOnly);
    conf.write(QStringLiteral("LogLevel warn\nListen %1\nBrowsing No\nWebInterface No\nDefaultAuthType None\n"
                              "<Location />\n  Order allow,deny\n  Allow localhost\n</Location>\n"
                              "<Policy default>\n  <Limit All>\n    Order deny,allow\n    Allow localhost\n"
                              "  </Limit>\n</Policy>\n")
                   .arg(socketPath())
                   .toUtf8());
    conf.close();

    // libcups keeps the server it found first: point both the children and this process here.
    hadPreviousServer_ = qEnvironmentVariableIsSet("CUPS_SERVER");
    previousServer_ = qgetenv("CUPS_SERVER");
    qputenv("CUPS_SERVER", socketPath().toUtf8());
    cupsSetServer(socketPath().toUtf8().constData());

    cupsd_.setProcessChannelMode(QProcess::ForwardedChannels);
    // With -f cupsd stays in the foreground, so the process id held here is the scheduler's own;
    // freeze(), thaw() and stop() signal that id.
    cupsd_.start(QStringLiteral("cupsd"),
                 {QStringLiteral("-f"), QStringLiteral("-c"), dir.filePath(QStringLiteral("cupsd.conf")),
                  QStringLiteral("-s"), dir.filePath(QStringLiteral("cups-files.conf"))});
    if (!cupsd_.waitForStarted(10000)) {
        error_ = QStringLiteral("cupsd did not start: ") + cupsd_.errorString();
        return false;
    }
    // Set before the scheduler has answered, so that the destructor also ends a cupsd for which
    // start() returns false.
    started_ = true;
    QDeadlineTimer deadline(20000);
    QString status;
    while (!deadline.hasExpired()) {
        if (cupsd_.state() != QProcess::Running) {
            error_ = QStringLiteral("cupsd ended: ") + errorLog();
            return false;
        }
        // The text decides, not the result: lpstat may well fail while the socket is not there
        // yet. Those failures write to error_, which therefore means something only after a call
        // that returned false.
        run(QStringLiteral("lpstat"), {QStringLiteral("-r")}, &status);
        if (status.contains(QLatin1String("scheduler is running")))
            return true;
        QThread::msleep(50);
    }
    error_ = QStringLiteral("cupsd does not answer: ") + status + errorLog();
    return false;
}

bool CupsServer::addRawQueue(const QString &name, quint16 port)
{
    // The place of -E matters: after -p it enables the queue and lets it accept jobs, before -p it
    // would ask for encryption.
    return run(QStringLiteral("lpadmin"), {QStringLiteral("-p"), name, QStringLiteral("-E"), QStringLiteral("-v"),
                                           QStringLiteral("socket://127.0.0.1:%1").arg(port)});
}

void CupsServer::freeze()
{
    // The flag follows the signal's success, so a second freeze() does nothing and thaw() wakes
    // only what was really stopped.
    if (started_ && !frozen_ && ::kill(pid_t(cupsd_.processId()), SIGSTOP) == 0)
        frozen_ = true;
}

void CupsServer::thaw()
{
    if (frozen_ && ::kill(pid_t(cupsd_.processId()), SIGCONT) == 0)
        frozen_ = false;
}

void CupsServer::stop()
{
    // SIGTERM would stay pending on a stopped process until SIGCONT, and the wait below would run
    // out.
    thaw();
    if (!started_)
        return;
    cupsd_.terminate();
    if (!cupsd_.waitForFinished(10000)) {
        cupsd_.kill();
        cupsd_.waitForFinished(5000);
    }
    started_ = false;
}

void CupsServer::cancelAllJobs()
{
    run(QStringLiteral("cancel"), {QStringLiteral("-a")});
}

} // namespace lbtest
