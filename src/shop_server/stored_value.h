#pragma once

#include "core/decimal.h"
#include "core/expected.h"

#include <QString>

namespace lb {

class WindowServer;

// A member's stored value is counted on the shop server: a till takes a spend (or puts a
// top-up) there first, in one server statement that never lets the balance go below
// zero, and its posting's entry then carries the key, so that the server links the row
// instead of moving the balance a second time.
struct StoredValueMove {
    QString key;     // 32 hex characters, the lb_stored_value row
    QString member;  // the card
    Decimal amount;  // negative: taken from the card; positive: put on it
    Decimal balance; // the card's balance on the server after the move
};

struct StoredValueRefusal {
    enum class Kind {
        NotJoined,   // this store has not joined the shop server
        Unreachable, // the server could not be asked
        NotEnough,   // the card holds less than the amount taken, or the server has no such card
        Refused,     // the server refused this till (another store holds its number, ...): `reason`
    };
    Kind kind;
    QString reason;
};

// Takes (amount < 0) or puts (amount > 0) the amount on the card on the server, recorded in
// lb_stored_value as 'taken' for this till and store. Nothing is written when refused.
Expected<StoredValueMove, StoredValueRefusal> moveStoredValue(WindowServer &server, const QString &member,
                                                              const Decimal &amount);

// The move undone on the server (its row 'returned', the balance as before), unless an
// entry has linked or a start has returned it already; whether it was undone now.
// Throws UploadFailure.
bool returnStoredValue(WindowServer &server, const QString &key);

// A move whose posting failed, undone at once; a server that cannot be reached now has
// it returned at the till's next start, since no entry names it.
void undoStoredValueMove(WindowServer &server, const StoredValueMove &move);

// At start, when no posting of this till is under way: every row this till and store
// took that no unsent outbox entry names is returned; an entry already sent has linked
// its row. A server that cannot be reached leaves them for the next start. Returns how
// many were returned.
int returnUnclaimedStoredValue(WindowServer &server);

} // namespace lb
