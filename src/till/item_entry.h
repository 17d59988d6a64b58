#pragma once

#include "devices/scale.h"

#include <QString>
#include <functional>

namespace lb {

class Sale;

// What item entry needs from the till around it: the devices and the questions.
struct ItemEntryHost {
    std::function<void(const QString &text)> showUnitPrice;   // customer display
    std::function<QString()> scalePort;                       // Edit3; "无" for no scale
    std::function<Weighing()> weigh;                          // one weighing on the scale
    std::function<bool(const QString &code)> offerNewProduct; // true when a product and its line were added
};

// Enter in the till's entry field: turns the code into one line of posxssp.
class ItemEntry {
public:
    // PaymentCode: a customer's payment code, not a product; the till clears it.
    enum class Result { Added, NotAdded, PaymentCode };

    ItemEntry(Sale &sale, ItemEntryHost host) : sale_(sale), host_(std::move(host)) {}

    // The code as typed (blanks trimmed here). Messages go through the dialogs seam;
    // a database error is shown with its own text and adds nothing.
    Result enter(const QString &typed);

private:
    Result addLine(const QString &code);

    Sale &sale_;
    ItemEntryHost host_;
};

} // namespace lb
