#pragma once

#include <QString>

namespace lb {

enum class HashCost { Interactive, Minimal };

// Salted Argon2id hash of a typed password, as stored in czy.mm and hyxx.mm.
// Minimal cost exists for test fixtures; the program stores Interactive hashes.
// A hash that cannot be made (Argon2id needs memory) throws ActionError: an empty
// stored hash would mean "no password".
QString makePasswordHash(const QString &typed, HashCost cost = HashCost::Interactive);

// True when the typed text matches the stored hash. An empty stored value means
// "no password": only an empty entry matches it.
bool checkPassword(const QString &typed, const QString &storedHash);

} // namespace lb
