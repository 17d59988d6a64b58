#include "devices/raw_printer.h"

#include "devices/receipt_status.h"

#include <QDeadlineTimer>
#include <cups/cups.h>
#include <memory>

namespace lb {
namespace {

// Every wait on the print service together stays within this: a service that accepts
// the connection and never answers must not hold the till.
constexpr int kPrintWaitMs = 4000;

// One connection to the print service whose waits end at the deadline.
class PrintConnection {
public:
    PrintConnection() : deadline_(kPrintWaitMs)
    {
        int cancel = 0;
        http_ = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                             int(deadline_.remainingTime()), &cancel);
        if (http_)
            httpSetTimeout(http_, 0.25, &PrintConnection::keepWaiting, this);
    }
    ~PrintConnection()
    {
        if (http_)
            httpClose(http_);
    }
    PrintConnection(const PrintConnection &) = delete;
    PrintConnection &operator=(const PrintConnection &) = delete;

    http_t *http() const { return http_; }
    bool timedOut() const { return timedOut_; }

    // Why the last step failed, in the cashier's words.
    QString failure() const
    {
        if (!http_)
            return QStringLiteral("打印服务未运行或无法连接");
        if (timedOut_)
            return QStringLiteral("打印服务无响应");
        return QStringLiteral("打印服务拒绝了打印任务（%1）").arg(QString::fromUtf8(cupsLastErrorString()));
    }

private:
    static int keepWaiting(http_t *, void *self)
    {
        auto *connection = static_cast<PrintConnection *>(self);
        if (!connection->deadline_.hasExpired())
            return 1;
        connection->timedOut_ = true;
        return 0;
    }

    QDeadlineTimer deadline_;
    http_t *http_ = nullptr;
    bool timedOut_ = false;
};

bool queueExists(http_t *http, const QByteArray &name)
{
    cups_dest_t *dests = nullptr;
    const int count = cupsGetDests2(http, &dests);
    const bool found = cupsGetDest(name.constData(), nullptr, count, dests) != nullptr;
    cupsFreeDests(count, dests);
    return found;
}

// Sends one raw job; empty on success, else why it did not print.
QString sendRawJob(const QString &printerName, const QString &documentName, const QByteArray &data)
{
    if (printerName.isEmpty())
        return QStringLiteral("未设置小票打印机");
    PrintConnection connection;
    http_t *http = connection.http();
    if (!http)
        return connection.failure();
    const QByteArray name = printerName.toUtf8();
    if (!queueExists(http, name))
        return connection.timedOut() || cupsLastError() > IPP_STATUS_OK_CONFLICTING
                   ? connection.failure()
                   : QStringLiteral("找不到打印机“%1”").arg(printerName);

    const QByteArray title = documentName.toUtf8();
    const int job = cupsCreateJob(http, name.constData(), title.constData(), 0, nullptr);
    if (job == 0)
        return connection.failure();
    const bool started =
        cupsStartDocument(http, name.constData(), job, title.constData(), CUPS_FORMAT_RAW, 1) == HTTP_STATUS_CONTINUE;
    const bool written =
        started
        && (data.isEmpty() || cupsWriteRequestData(http, data.constData(), size_t(data.size())) == HTTP_STATUS_CONTINUE);
    // Finishing reads the server's answer and ends the request, also after a failed write.
    const bool finished = started && cupsFinishDocument(http, name.constData()) == IPP_STATUS_OK;
    if (written && finished)
        return {};
    const QString why = connection.failure();
    // A half-sent receipt must not come out of the printer later.
    cupsCancelJob2(http, name.constData(), job, 0);
    return why;
}

} // namespace

bool PrintRaw(const QString &printerName, const QString &documentName, const QByteArray &data)
{
    const QString failure = sendRawJob(printerName, documentName, data);
    if (failure.isEmpty())
        ReceiptStatus::instance().reportPrinted();
    else
        ReceiptStatus::instance().reportNotPrinted(failure);
    return failure.isEmpty();
}

QStringList printerNames()
{
    PrintConnection connection;
    QStringList names;
    if (!connection.http())
        return names;
    cups_dest_t *dests = nullptr;
    const int count = cupsGetDests2(connection.http(), &dests);
    for (int i = 0; i < count; ++i) {
        if (!dests[i].instance)
            names << QString::fromUtf8(dests[i].name);
    }
    cupsFreeDests(count, dests);
    return names;
}

} // namespace lb
