/*
 * Builds a red label that follows the text of the shared receipt status and is visible only while
 * that text is not empty.
 */
#include "ui/receipt_notice.h"

#include "devices/receipt_status.h"

#include <QLabel>

namespace lb {

QLabel *makeReceiptNotice(QWidget *parent)
{
    auto *notice = new QLabel(parent);
    notice->setObjectName(QStringLiteral("ReceiptNotice"));
    notice->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    notice->setStyleSheet(QStringLiteral("color: red;"));
    const auto show = [notice](const QString &text) {
        notice->setText(text);
        notice->setVisible(!text.isEmpty());
    };
    show(ReceiptStatus::instance().text());
    // `notice` as the context object ends the connection when the label is destroyed.
    QObject::connect(&ReceiptStatus::instance(), &ReceiptStatus::changed, notice, show);
    return notice;
}

} // namespace lb
