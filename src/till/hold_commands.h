#pragma once

class QWidget;

namespace lb {

class Sale;

// The till's keys that set the sale in progress aside and bring a held one back.

// F5 "挂单": asks for a note (cancel holds nothing), puts the lines and the member aside
// and leaves the till empty for the next customer. Throws ActionError.
void holdSaleInProgress(Sale &sale);

// F6 "取单": refused while the sale in progress has lines; otherwise lists the held
// sales over `parent` and brings the chosen one back with its member, who is read anew
// (a member no longer found or stopped comes back without; the cashier is told).
// Throws ActionError.
void resumeAHeldSale(Sale &sale, QWidget *parent);

} // namespace lb
