#pragma once

#include <QObject>
#include <QString>

namespace lb {

// What became of the last receipt sent to the printer. A receipt that did not print is
// not stopped for with a box (the sale goes on), but the till keeps showing it until
// the next receipt prints.
class ReceiptStatus : public QObject {
    Q_OBJECT

public:
    static ReceiptStatus &instance();

    void reportPrinted();
    void reportNotPrinted(const QString &reason);
    // "小票未打印：" and the reason, or empty once a receipt has printed.
    QString text() const { return text_; }

signals:
    void changed(const QString &text);

private:
    void setText(const QString &text);

    QString text_;
};

} // namespace lb
