#pragma once

#include <QByteArray>
#include <QString>
#include <chrono>
#include <memory>
#include <optional>

class QSerialPort;

namespace lb {

// The customer pole display: 2400 8N1, DTR and RTS on. The port is opened on the first
// output and kept open; a change of port closes it and opens the new one. Every error
// is ignored: a missing display never stops a sale, nor slows it: with the port "无"
// nothing is tried, and a port that did not open is tried again only when the port
// setting changes or once retryAfter has passed.
class CustomerDisplay {
public:
    enum class Kind { UnitPrice, Total };

    explicit CustomerDisplay(std::chrono::milliseconds retryAfter = std::chrono::seconds(5));
    ~CustomerDisplay();

    // The bytes for one output: 0C, ESC l n (when n is 1..8), the text, ESC s 1 or ESC s 2.
    static QByteArray frame(const QString &text, Kind kind);
    void show(const QString &portName, const QString &text, Kind kind);

private:
    bool open(const QString &path);

    std::unique_ptr<QSerialPort> port_;
    QString portName_;
    std::chrono::milliseconds retryAfter_;
    std::optional<std::chrono::steady_clock::time_point> failedAt_; // of portName_
};

} // namespace lb
