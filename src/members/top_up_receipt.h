#pragma once

#include "members/member_top_up.h"

#include <QByteArray>

namespace lb {

// The top-up receipt in GBK for a 32-column printer, ending with six line feeds.
QByteArray buildTopUpReceipt(const TopUp &topUp);

// Sends it as one raw job "PaperFeed" to the printer named by dayinji. Whether it
// printed (a settings file that cannot be read counts as not printed) is published to
// the status line (ReceiptStatus), not asked about in a box; the top-up stays recorded
// either way. Never throws.
void printTopUpReceipt(const TopUp &topUp);

} // namespace lb
