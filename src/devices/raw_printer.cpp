#include "devices/raw_printer.h"

#include <cups/cups.h>

namespace lb {
namespace {

bool queueExists(const QByteArray &name)
{
    cups_dest_t *dests = nullptr;
    const int count = cupsGetDests(&dests);
    const bool found = cupsGetDest(name.constData(), nullptr, count, dests) != nullptr;
    cupsFreeDests(count, dests);
    return found;
}

} // namespace

bool PrintRaw(const QString &printerName, const QString &documentName, const QByteArray &data)
{
    if (printerName.isEmpty())
        return false;
    const QByteArray name = printerName.toUtf8();
    if (!queueExists(name))
        return false;

    const QByteArray title = documentName.toUtf8();
    const int job = cupsCreateJob(CUPS_HTTP_DEFAULT, name.constData(), title.constData(), 0, nullptr);
    if (job == 0)
        return false;
    const bool started = cupsStartDocument(CUPS_HTTP_DEFAULT, name.constData(), job, title.constData(),
                                           CUPS_FORMAT_RAW, 1) == HTTP_STATUS_CONTINUE;
    const bool written = started
                         && (data.isEmpty()
                             || cupsWriteRequestData(CUPS_HTTP_DEFAULT, data.constData(), size_t(data.size()))
                                    == HTTP_STATUS_CONTINUE);
    // Finishing reads the server's answer and ends the request, also after a failed write.
    const bool finished = started && cupsFinishDocument(CUPS_HTTP_DEFAULT, name.constData()) == IPP_STATUS_OK;
    const bool ok = written && finished;
    if (!ok) // a half-sent receipt must not come out of the printer later
        cupsCancelJob2(CUPS_HTTP_DEFAULT, name.constData(), job, 0);
    return ok;
}

QStringList printerNames()
{
    cups_dest_t *dests = nullptr;
    const int count = cupsGetDests(&dests);
    QStringList names;
    for (int i = 0; i < count; ++i) {
        if (!dests[i].instance)
            names << QString::fromUtf8(dests[i].name);
    }
    cupsFreeDests(count, dests);
    return names;
}

} // namespace lb
