#pragma once

#include <QString>

namespace lb {

class Sale;

// The till's keys that change the current line in place. Each saves the line, keeps it
// current and reloads the running total; with no line they change nothing. A typed
// entry that is not a number throws ActionError and leaves the line as it was.

// "+": the typed number (rounded up to cents) becomes the quantity, or one more without one.
void setOrAddQuantity(Sale &sale, const QString &typed);
// "-": one less; may go to 0 and below (a return).
void subtractOne(Sale &sale);
// "*": the typed number (rounded up to cents) becomes the discounted unit price.
void overridePrice(Sale &sale, const QString &typed);
// Delete: removes the current line; any failure is silently ignored.
void deleteCurrentLine(Sale &sale);

} // namespace lb
