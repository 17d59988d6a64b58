/*
 * Outside Windows, rewrites COM1 to COM9 as tty devices numbered from zero and returns other names
 * unchanged.
 */
#include "devices/scale.h"

#include <QRegularExpression>

namespace lb {

QString serialDevicePath(const QString &portName)
{
#ifdef Q_OS_WIN
    return portName;
#else
    static const QRegularExpression comPort(QStringLiteral("^COM([1-9])$"));
    const QRegularExpressionMatch match = comPort.match(portName);
    if (!match.hasMatch())
        return portName;
    // "COM3" captures 3 and gives /dev/ttyS2.
    return QStringLiteral("/dev/ttyS%1").arg(match.captured(1).toInt() - 1);
#endif
}

} // namespace lb
