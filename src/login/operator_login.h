#pragma once

#include "core/password_hash.h"

#include <QString>
#include <functional>
#include <optional>

namespace lb {

// Whether a typed password matches a stored hash (checkPassword; tests count the calls).
using PasswordCheck = std::function<bool(const QString &typed, const QString &storedHash)>;

// The role of the operator account whose name is `name` and whose stored hash verifies
// `password` (both trimmed by the caller); none when no account matches. A name without
// an account is checked against a hash no one knows, made at the limits of stored ones,
// so that it takes as long as a wrong password and the answer's time tells no names.
// Throws ActionError when the store cannot be read.
std::optional<QString> authenticateOperator(const QString &name, const QString &password,
                                            const PasswordCheck &check = checkPassword);

} // namespace lb
