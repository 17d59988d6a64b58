#pragma once

#include "core/action_error.h"

#include <QString>

class QIODevice;

namespace lb {

// The failures of an export as a person reads them: first a sentence of what happened
// and what to do, then the technical reason on a line of its own.
ActionError exportFailure(const QString &sentence, const QString &technical);

// A file of the export (the one being written beside the target, or a temporary file)
// could not be created, written or renamed. Called before any of the export's files is
// removed, so that a disk the export itself filled still reads as full.
ActionError fileFailure(const QString &path, const QString &technical);
// The same for an open device; a file device is told by its name and its error text.
ActionError fileFailure(const QIODevice &device);

// A text longer than a cell of the file can hold.
ActionError cellTooLong(const QString &technical);

} // namespace lb
