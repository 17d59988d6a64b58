/*
 * Runs socat as a child process that joins two pseudo-terminals, and plays the device on one of
 * them through a QSerialPort. The constructor does all the setup: it starts socat, waits for its
 * log to report that data is flowing, then opens the far end; any failure leaves ready_ false with
 * a reason in error_. Sending and receiving work on the far port, while the line settings are read
 * from the device end through a separate descriptor.
 */
#include "support/socat_pair.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace lbtest {

namespace {
constexpr int StartWaitMs = 5000;
} // namespace

SocatPair::SocatPair()
{
    if (!dir_.isValid()) {
        error_ = QStringLiteral("no temporary folder");
        return;
    }
    // The doubled -d makes socat log its notices, which the wait below depends on. Raw mode
    // without echo passes bytes through unchanged and keeps them from coming back to their sender.
    socat_.start(QStringLiteral("socat"),
                 {QStringLiteral("-d"), QStringLiteral("-d"), QStringLiteral("pty,raw,echo=0,link=%1").arg(devicePath()),
                  QStringLiteral("pty,raw,echo=0,link=%1").arg(farPath())});
    if (!socat_.waitForStarted(StartWaitMs)) {
        error_ = QStringLiteral("socat did not start: %1").arg(socat_.errorString());
        return;
    }
    QByteArray log;
    const QDeadlineTimer deadline(StartWaitMs);
    // A started process does not yet mean the two links exist. The log is accumulated, so the
    // phrase is found even when it arrives split over two reads.
    while (!log.contains("starting data transfer loop")) {
        if (deadline.hasExpired() || socat_.state() != QProcess::Running) {
            error_ = QStringLiteral("socat not ready: %1").arg(QString::fromLocal8Bit(log));
            return;
        }
        socat_.waitForReadyRead(100);
        log += socat_.readAllStandardError();
    }
    // The far end is open before the device end sends, so nothing sent is missed.
    ready_ = QFileInfo::exists(devicePath()) && openFar();
    if (!ready_)
        error_ = QStringLiteral("socat ends not usable: %1").arg(far_.errorString());
}

SocatPair::~SocatPair()
{
    far_.close();
    if (socat_.state() != QProcess::NotRunning) {
        socat_.kill();
        socat_.waitForFinished(StartWaitMs);
    }
}

bool SocatPair::openFar()
{
    far_.setPortName(farPath());
    return far_.open(QIODevice::ReadWrite);
}

bool SocatPair::sendFromFar(const QByteArray &bytes)
{
    if (!far_.isOpen() || far_.write(bytes) != bytes.size())
        return false;
    return far_.waitForBytesWritten(StartWaitMs);
}

QByteArray SocatPair::receiveAtFar(qsizetype count, int waitMs)
{
    if (!far_.isOpen())
        return {};
    QByteArray received = far_.read(count);
    const QDeadlineTimer deadline(waitMs);
    while (received.size() < count && !deadline.hasExpired()) {
        // Bytes already buffered are checked first, because waitForReadyRead waits for new ones.
        // Reading at most the missing count leaves any surplus for the next call; on timeout the
        // caller gets what has come so far.
        if (far_.bytesAvailable() > 0 || far_.waitForReadyRead(int(deadline.remainingTime())))
            received += far_.read(count - received.size());
    }
    return received;
}

QString SocatPair::deviceLineSettings() const
{
    // Settings belong to the terminal, not to a descriptor, so this second open sees what the
    // program set. O_NOCTTY keeps the terminal from becoming the test's controlling one.
    const int fd = ::open(QFile::encodeName(devicePath()).constData(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return {};
    termios settings{};
    const bool read = ::tcgetattr(fd, &settings) == 0;
    ::close(fd);
    if (!read)
        return {};

    QString baud;
    // cfgetospeed returns a B constant, which need not equal the rate, so a speed without its own
    // case shows as that constant's raw number.
    switch (cfgetospeed(&settings)) {
    case B2400:
        baud = QStringLiteral("2400");
        break;
    case B9600:
        baud = QStringLiteral("9600");
        break;
    default:
        baud = QString::number(cfgetospeed(&settings));
        break;
    }
    const QChar dataBits = (settings.c_cflag & CSIZE) == CS8 ? QLatin1Char('8') : QLatin1Char('?');
    const QChar parity = (settings.c_cflag & PARENB) ? QLatin1Char('P') : QLatin1Char('N');
    const QChar stopBits = (settings.c_cflag & CSTOPB) ? QLatin1Char('2') : QLatin1Char('1');
    QString flow = QStringLiteral("none");
    // Hardware flow control wins if both kinds are set; xon/xoff is reported only when it is on in
    // both directions.
    if (settings.c_cflag & CRTSCTS)
        flow = QStringLiteral("rts/cts");
    else if ((settings.c_iflag & IXON) && (settings.c_iflag & IXOFF))
        flow = QStringLiteral("xon/xoff");
    return baud + QLatin1Char(' ') + dataBits + parity + stopBits + QLatin1Char(' ') + flow;
}

} // namespace lbtest
