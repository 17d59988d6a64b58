#include "devices/scale.h"

#include <QSerialPort>
#include <QTimer>

namespace lb {

namespace {

constexpr qint64 ReadBufferSize = 4096;
constexpr std::chrono::milliseconds ReadInterval{100};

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

Scale::Scale(QObject *parent) : QObject(parent)
{
}
Scale::~Scale() = default;

QString Scale::weightTextOf(const QByteArray &reading)
{
    QByteArray head = reading.left(5);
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

    // A serial link delivers a frame in pieces: one reading is every byte that arrives
    // without a pause of the read interval (or a full receive buffer), not one OS read.
    QString lastText;
    QByteArray reading;
    QTimer pause;
    pause.setSingleShot(true);
    pause.setInterval(ReadInterval);
    const auto finishReading = [&] {
        pause.stop();
        if (reading.isEmpty())
            return;
        lastText = weightTextOf(reading);
        reading.clear();
        emit weightTextReceived(lastText);
    };
    connect(&pause, &QTimer::timeout, this, finishReading);
    connect(&port, &QSerialPort::readyRead, this, [&] {
        reading += port.read(ReadBufferSize - reading.size());
        if (reading.size() >= ReadBufferSize)
            finishReading();
        else
            pause.start();
    });
    waitForCashier();
    finishReading(); // bytes still within the interval when the cashier confirms
    port.close();
    return weighingOf(lastText);
}

} // namespace lb
