#pragma once

#include <QByteArray>
#include <QProcess>
#include <QSerialPort>
#include <QString>
#include <QTemporaryDir>

namespace lbtest {

// Two linked pseudo-terminals made by socat in a temporary folder: the program under
// test opens devicePath(), the test plays the device at farPath(). socat is killed
// with the object.
class SocatPair {
public:
    SocatPair();
    ~SocatPair();
    SocatPair(const SocatPair &) = delete;
    SocatPair &operator=(const SocatPair &) = delete;

    // False when socat did not start; the reason is in error().
    bool isReady() const { return ready_; }
    QString error() const { return error_; }

    QString devicePath() const { return dir_.filePath(QStringLiteral("dev")); }
    QString farPath() const { return dir_.filePath(QStringLiteral("far")); }

    // The far end: bytes the device sends, and bytes received there until `count`
    // have come or the wait ends.
    bool sendFromFar(const QByteArray &bytes);
    QByteArray receiveAtFar(qsizetype count, int waitMs = 5000);

    // The line settings the program set on its end while it holds it open, as
    // "9600 8N1 xon/xoff", "2400 8N1 none" or "rts/cts"; empty when unreadable.
    QString deviceLineSettings() const;

private:
    bool openFar();

    QTemporaryDir dir_;
    QProcess socat_;
    QSerialPort far_;
    bool ready_ = false;
    QString error_;
};

} // namespace lbtest
