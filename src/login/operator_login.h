#pragma once

#include <QString>
#include <optional>

namespace lb {

// The role of the operator account whose name is `name` and whose stored hash verifies
// `password` (both trimmed by the caller); none when no account matches.
// Throws ActionError when the store cannot be read.
std::optional<QString> authenticateOperator(const QString &name, const QString &password);

} // namespace lb
