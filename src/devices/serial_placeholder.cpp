// Link placeholder until the serial devices land; delete with them.
#include "devices/customer_display.h"
#include "devices/scale.h"

#include <QSerialPort>

namespace lb {
CustomerDisplay::CustomerDisplay() = default;
CustomerDisplay::~CustomerDisplay() = default;
QByteArray CustomerDisplay::frame(const QString &, Kind) { return {}; }
void CustomerDisplay::show(const QString &, const QString &, Kind) {}
Scale::Scale(QObject *parent) : QObject(parent) {}
Scale::~Scale() = default;
// Runs the hook, which must hold a callable, then returns the default Weighing: NoData, with no
// port opened and no weightTextReceived emitted.
Weighing Scale::weigh(const QString &, const std::function<void()> &w) { w(); return {}; }
QString Scale::weightTextOf(const QByteArray &) { return {}; }
// Names pass through untouched, COM1 to COM9 included.
QString serialDevicePath(const QString &p) { return p; }
} // namespace lb
