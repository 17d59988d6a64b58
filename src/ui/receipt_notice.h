#pragma once

class QLabel;
class QWidget;

namespace lb {

// A status panel ("ReceiptNotice", red) that shows "小票未打印：" and the reason while the
// last receipt sent did not print, and hides once one prints: no box stops the work.
QLabel *makeReceiptNotice(QWidget *parent);

} // namespace lb
