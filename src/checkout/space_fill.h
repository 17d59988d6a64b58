#pragma once

#include <QString>

namespace lb {

// Receipt column filler: as many spaces as width exceeds length, none when length
// reaches width.
QString SpaceFill(qsizetype length, qsizetype width);

} // namespace lb
