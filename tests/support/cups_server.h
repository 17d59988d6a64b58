#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <optional>

namespace lbtest {

// A receipt printer stand-in: listens on a loopback port; each connection is one raw job,
// whole once the sender has half-closed it.
class RawPrinterSink {
public:
    RawPrinterSink();
    ~RawPrinterSink();
    RawPrinterSink(const RawPrinterSink &) = delete;
    RawPrinterSink &operator=(const RawPrinterSink &) = delete;

    quint16 port() const { return port_; }
    // Waits for the next job and returns its bytes; nullopt when none arrives in time.
    std::optional<QByteArray> takeJob(int timeoutMs = 15000);
    // Whether no job arrives within the wait.
    bool receivesNothing(int waitMs = 1500) { return !takeJob(waitMs); }

private:
    int listener_ = -1;
    quint16 port_ = 0;
};

// A private cupsd for this test process: its own configuration and spool in a temporary
// folder, reached through a socket file that CUPS_SERVER points to while it runs.
// Raw queues deliver to RawPrinterSink ports. Stopped (jobs cancelled) by the destructor.
class CupsServer {
public:
    CupsServer() = default;
    ~CupsServer();
    CupsServer(const CupsServer &) = delete;
    CupsServer &operator=(const CupsServer &) = delete;

    // Starts cupsd and waits until it answers; false with error() on failure.
    bool start();
    QString error() const { return error_; }
    QString socketPath() const;

    // Adds an enabled raw queue whose device is socket://127.0.0.1:port.
    bool addRawQueue(const QString &name, quint16 port);
    // Cancels every job still queued (a job without a listener stays "processing").
    void cancelAllJobs();

    // A hung print service: the process is stopped (SIGSTOP) and keeps its socket open
    // without answering; thaw() lets it go on.
    void freeze();
    void thaw();
    // No print service at all: cupsd ends (CUPS_SERVER still points at its socket).
    void stop();

private:
    bool run(const QString &program, const QStringList &arguments, QString *output = nullptr);
    QString errorLog() const;

    QTemporaryDir dir_;
    QProcess cupsd_;
    QByteArray previousServer_;
    bool hadPreviousServer_ = false;
    bool started_ = false;
    bool frozen_ = false;
    QString error_;
};

} // namespace lbtest
