#include "devices/scale.h"

#include <QSerialPort>

namespace lb {

namespace {

constexpr qint64 ReadBufferSize = 4096;

// The last weight text received stands for the weighing; an empty one means no weight.
Weighing weighingOf(const QString &lastText)
{
    if (lastText.isEmpty())
        return {Weighing::Outcome::NoData, {}};
    const std::optional<Decimal> grams = Decimal::parse(lastText);
    if (!grams)
        return {Weighing::Outcome::Failed, {}};
    return {Weighing::Outcome::Weight, *grams};
}

} // namespace

Scale::Scale(QObject *parent) : QObject(parent) {}
Scale::~Scale() = default;

QString Scale::weightTextOf(const QByteArray &chunk)
{
    QByteArray head = chunk.left(5);
    const qsizetype nul = head.indexOf('\0');
    if (nul >= 0)
        head.truncate(nul);
    return QString::fromLatin1(head).trimmed();
}

Weighing Scale::weigh(const QString &portName, const std::function<void()> &waitForCashier)
{
    // Opened for this weighing only, so the port is always closed when it ends.
    QSerialPort port;
    port.setPortName(serialDevicePath(portName));
    port.setBaudRate(QSerialPort::Baud9600);
    port.setDataBits(QSerialPort::Data8);
    port.setParity(QSerialPort::NoParity);
    port.setStopBits(QSerialPort::OneStop);
    port.setFlowControl(QSerialPort::SoftwareControl);
    port.setReadBufferSize(ReadBufferSize);
    if (!port.open(QIODevice::ReadWrite))
        return {Weighing::Outcome::Failed, {}};
    port.setDataTerminalReady(true);
    port.setRequestToSend(true);

    QString lastText;
    connect(&port, &QSerialPort::readyRead, this, [&] {
        lastText = weightTextOf(port.readAll());
        emit weightTextReceived(lastText);
    });
    waitForCashier();
    port.close();
    return weighingOf(lastText);
}

} // namespace lb
