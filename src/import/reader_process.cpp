/*
 * Runs a separate reader program on the file and receives its results as frames over a pipe.
 * next() asks nextFrame() for frames, keeps the progress ones to itself and hands out rows until
 * the end, a cancel or an error. stop() is the common way out: it closes the pipe, kills the child
 * and reaps it, and it may run more than once because pipe_ and pid_ are set to -1.
 */
#include "import/reader_process.h"

#include "core/action_error.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace lb {
namespace {

constexpr int kLookMs = 50;           // between two calls of the waiting callback
constexpr int kSilentLimitMs = 30000; // a reader that sends nothing this long has hung
constexpr int kExitWaitMs = 2000;     // a reader that closed its output is about to end
constexpr qsizetype kLongestRefusal = 500;

QString unreadable(const QString &why)
{
    return QStringLiteral("文件无法读取：%1，没有导入任何数据。").arg(why);
}

QByteArray encodingArgument(TextEncoding encoding)
{
    return encoding == TextEncoding::Gbk ? QByteArrayLiteral("gbk") : QByteArrayLiteral("utf8");
}

} // namespace

QString importReaderPath()
{
    // A path named here is returned as it is, without the executable test the installed places
    // get.
    const QString named = qEnvironmentVariable("LBPOS_IMPORT_READER");
    if (!named.isEmpty())
        return named;
    const QString folder = QCoreApplication::applicationDirPath();
    for (const QString &candidate :
         {folder + QStringLiteral("/lbpos-import-reader"), folder + QStringLiteral("/../libexec/lbpos/lbpos-import-reader")})
        if (QFileInfo(candidate).isExecutable())
            return QFileInfo(candidate).canonicalFilePath();
    return {};
}

ReaderProcess::ReaderProcess(const QString &path, const CsvFormat &format, Waiting waiting) : waiting_(std::move(waiting))
{
    const QString reader = importReaderPath();
    if (reader.isEmpty())
        throw ActionError(unreadable(QStringLiteral("找不到读取程序lbpos-import-reader，请重新安装本软件")));
    int ends[2];
    // Close-on-exec keeps both ends out of the child; only the copy that dup2 puts on its standard
    // output stays open there.
    if (pipe2(ends, O_CLOEXEC) != 0)
        throw ActionError(unreadable(QString::fromLocal8Bit(strerror(errno))));
    const QByteArray program = QFile::encodeName(reader);
    const QByteArray file = QFile::encodeName(path);
    const QByteArray encoding = encodingArgument(format.encoding);
    // The delimiter travels as a decimal number, a comma as "44"; the cast keeps a byte above 127
    // from turning negative.
    const QByteArray delimiter = QByteArray::number(int(static_cast<unsigned char>(format.delimiter)));
    char *argv[] = {const_cast<char *>(program.constData()), const_cast<char *>(file.constData()),
                    const_cast<char *>(encoding.constData()), const_cast<char *>(delimiter.constData()), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // The reader may write no file: a program whose own error output goes to a file
    // would see it killed by its first warning (libfreexl and Qt print some).
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const int spawned = posix_spawn(&pid_, program.constData(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must give up its write end, or read() would never report the end after the child
    // has gone.
    close(ends[1]);
    // posix_spawn returns the error number itself. The read end is closed by hand because a
    // constructor that throws never gets its destructor run.
    if (spawned != 0) {
        close(ends[0]);
        pid_ = -1;
        throw ActionError(
            unreadable(QStringLiteral("无法启动读取程序（%1）").arg(QString::fromLocal8Bit(strerror(spawned)))));
    }
    pipe_ = ends[0];
}

ReaderProcess::~ReaderProcess()
{
    stop();
}

void ReaderProcess::stop()
{
    if (pipe_ >= 0)
        close(pipe_);
    pipe_ = -1;
    // The test matters: kill() with -1 would signal every process the user may signal. The wait
    // afterwards leaves no zombie behind.
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    pid_ = -1;
}

void ReaderProcess::fail(const QString &why)
{
    stop();
    throw ActionError(why);
}

QString ReaderProcess::howItEnded()
{
    int status = 0;
    pid_t ended = 0;
    for (int waited = 0; waited < kExitWaitMs && ended == 0; waited += 10) {
        ended = waitpid(pid_, &status, WNOHANG);
        if (ended == 0)
            usleep(10000);
    }
    // Still running after two seconds, or waitpid failed. pid_ is kept, so the stop() inside
    // fail() kills and reaps the child.
    if (ended != pid_)
        return unreadable(QStringLiteral("读取程序没有正常结束"));
    // Already reaped: the number may be given to another process, so stop() must not signal it.
    pid_ = -1;
    if (WIFEXITED(status))
        return unreadable(QStringLiteral("读取程序意外退出（%1）").arg(WEXITSTATUS(status)));
    switch (WTERMSIG(status)) {
    case SIGXCPU:
        return unreadable(QStringLiteral("读取用时超过了上限，文件过大或已损坏"));
    case SIGKILL:
        return unreadable(QStringLiteral("读取程序被终止"));
    case SIGSYS:
        return unreadable(QStringLiteral("读取程序做了不允许的操作，文件可能是恶意制作的"));
    default:
        return unreadable(QStringLiteral("读取时出错（信号%1），文件已损坏").arg(WTERMSIG(status)));
    }
}

Frame ReaderProcess::nextFrame()
{
    int silentMs = 0;
    for (;;) {
        // One read can bring several frames or part of one, so what is buffered is used up before
        // the pipe is polled again.
        if (std::optional<Frame> frame = frames_.take())
            return std::move(*frame);
        pollfd look{pipe_, POLLIN, 0};
        const int ready = poll(&look, 1, kLookMs);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready == 0) {
            // Only empty looks count, and any bytes set the sum back to 0: 600 quiet looks of 50
            // ms in a row make the 30 seconds.
            silentMs += kLookMs;
            if (waiting_ && !waiting_(fraction_)) {
                cancelled_ = true;
                stop();
                // Only a placeholder: next() tests cancelled_ before it looks at the frame, so
                // this isn't taken for the end of the file.
                return Frame{FrameKind::End, {}};
            }
            if (silentMs >= kSilentLimitMs)
                fail(unreadable(QStringLiteral("读取程序%1秒没有响应").arg(kSilentLimitMs / 1000)));
            continue;
        }
        char bytes[1 << 16];
        const ssize_t got = read(pipe_, bytes, sizeof bytes);
        if (got < 0 && errno == EINTR)
            continue;
        // The pipe closed without an End frame having been taken, so the child's exit status is
        // asked for the reason. That has to happen before fail() stops it.
        if (got <= 0) {
            close(pipe_);
            pipe_ = -1;
            fail(howItEnded());
        }
        silentMs = 0;
        frames_.append(bytes, got);
    }
}

bool ReaderProcess::next(FileRow &row)
{
    while (!finished_ && !cancelled_) {
        Frame frame;
        try {
            frame = nextFrame();
        } catch (const ActionError &) {
            // Covers errors that didn't pass through fail(); after fail() this second stop() finds
            // nothing left to do.
            stop();
            throw;
        }
        if (cancelled_)
            return false;
        switch (frame.kind) {
        case FrameKind::Row:
            row = rowOf(frame.payload);
            return true;
        case FrameKind::Progress:
            fraction_ = fractionOf(frame.payload);
            break;
        case FrameKind::Refusal:
            // Cut twice: to 2000 bytes before decoding, since a UTF-8 character takes up to four,
            // then to 500 characters. fail() throws, so control doesn't run on into End.
            fail(QString::fromUtf8(frame.payload.left(kLongestRefusal * 4)).left(kLongestRefusal));
        case FrameKind::End:
            // Later calls return false at once instead of polling the closed pipe.
            finished_ = true;
            fraction_ = 1.0;
            stop();
            break;
        }
    }
    return false;
}

} // namespace lb
