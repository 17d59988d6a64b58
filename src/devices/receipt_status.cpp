/*
 * Holds one shared text about the last receipt and emits changed() only when a report alters it.
 */
#include "devices/receipt_status.h"

#include "core/program_log.h"

namespace lb {

ReceiptStatus &ReceiptStatus::instance()
{
    static ReceiptStatus status;
    return status;
}

void ReceiptStatus::reportPrinted()
{
    setText(QString());
}

void ReceiptStatus::reportNotPrinted(const QString &reason)
{
    qCWarning(lbPrint).noquote() << QStringLiteral("小票未打印：") + reason;
    setText(QStringLiteral("小票未打印：") + reason);
}

void ReceiptStatus::setText(const QString &text)
{
    // A repeated identical failure is logged again but emits nothing.
    if (text == text_)
        return;
    text_ = text;
    emit changed(text_);
}

} // namespace lb
