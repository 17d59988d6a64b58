#pragma once

#include "core/decimal.h"

#include <QObject>
#include <QString>
#include <functional>

namespace lb {

// One weighing on the price-computing scale: 9600 8N1 with XON/XOFF, opened for the
// weighing only.
struct Weighing {
    enum class Outcome { Weight, NoData, Failed };
    Outcome outcome = Outcome::NoData;
    Decimal grams;
};

class Scale : public QObject {
    Q_OBJECT

public:
    explicit Scale(QObject *parent = nullptr);
    ~Scale() override;

    // Opens the port, then runs waitForCashier (which shows the weighing message and
    // returns when the cashier confirms); every reading received meanwhile (the bytes
    // that arrive without a pause of 100 ms) is announced with its weight text, the
    // last one counts. Closes the port at the end.
    // A port that cannot be opened (waitForCashier is then not run), or a last weight
    // text that is not a number: Failed. No reading, or an empty last text: NoData.
    // Bytes arrive through the event loop: the modal message runs one; a hook without
    // a window pumps events itself (QTest::qWaitFor on weightTextReceived).
    Weighing weigh(const QString &portName, const std::function<void()> &waitForCashier);

    // The first five characters of a reading (up to a NUL), blanks trimmed: "01234kg" -> "01234".
    static QString weightTextOf(const QByteArray &reading);

signals:
    void weightTextReceived(const QString &text);
};

// COM1..COM9 name the platform's serial ports (/dev/ttyS0.. on Linux); any other name
// is a device path as it stands.
QString serialDevicePath(const QString &portName);

} // namespace lb
