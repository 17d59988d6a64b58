#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

class QSerialPort;

namespace lb {

// The customer pole display: 2400 8N1, DTR and RTS on. The port is opened on the first
// output and kept open; a change of port closes it and opens the new one. Every error
// is ignored: a missing display never stops a sale.
class CustomerDisplay {
public:
    enum class Kind { UnitPrice, Total };

    CustomerDisplay();
    ~CustomerDisplay();

    // The bytes for one output: 0C, ESC l n (when n is 1..8), the text, ESC s 1 or ESC s 2.
    static QByteArray frame(const QString &text, Kind kind);
    void show(const QString &portName, const QString &text, Kind kind);

private:
    std::unique_ptr<QSerialPort> port_;
    QString portName_;
};

} // namespace lb
