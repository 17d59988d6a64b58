#include "devices/customer_display.h"

#include "devices/scale.h"

#include <QSerialPort>

namespace lb {

namespace {
constexpr char Esc = 0x1B;
// Long enough for a frame to leave our buffer; the till may block in a modal right after.
constexpr int FlushTimeoutMs = 250;
} // namespace

CustomerDisplay::CustomerDisplay(std::chrono::milliseconds retryAfter) : retryAfter_(retryAfter)
{
}
CustomerDisplay::~CustomerDisplay() = default;

QByteArray CustomerDisplay::frame(const QString &text, Kind kind)
{
    QByteArray bytes(1, '\x0C');
    // The text ends on the eighth position; a point shares its digit's position.
    const qsizetype start = 9 - text.size() + (text.contains(QLatin1Char('.')) ? 1 : 0);
    if (start >= 1 && start <= 8) {
        bytes += Esc;
        bytes += 'l';
        bytes += char('0' + start);
    }
    bytes += text.toLatin1();
    bytes += Esc;
    bytes += 's';
    bytes += kind == Kind::UnitPrice ? '1' : '2';
    return bytes;
}

void CustomerDisplay::show(const QString &portName, const QString &text, Kind kind)
{
    if (portName.trimmed().isEmpty() || portName == QStringLiteral("无"))
        return;
    const QString path = serialDevicePath(portName);
    if ((!port_ || !port_->isOpen() || path != portName_) && !open(path))
        return;
    port_->write(frame(text, kind));
    port_->waitForBytesWritten(FlushTimeoutMs);
}

bool CustomerDisplay::open(const QString &path)
{
    const auto now = std::chrono::steady_clock::now();
    // Opening a port that is not there takes a lock file and a device search: not at every scan.
    if (path == portName_ && failedAt_ && now - *failedAt_ < retryAfter_)
        return false;
    if (!port_)
        port_ = std::make_unique<QSerialPort>();
    port_->close();
    portName_ = path;
    port_->setPortName(path);
    port_->setBaudRate(QSerialPort::Baud2400);
    port_->setDataBits(QSerialPort::Data8);
    port_->setParity(QSerialPort::NoParity);
    port_->setStopBits(QSerialPort::OneStop);
    port_->setFlowControl(QSerialPort::NoFlowControl);
    // A missing or busy display must never stop a sale: no message.
    if (!port_->open(QIODevice::WriteOnly)) {
        failedAt_ = now;
        return false;
    }
    failedAt_.reset();
    port_->setDataTerminalReady(true);
    port_->setRequestToSend(true);
    return true;
}

} // namespace lb
