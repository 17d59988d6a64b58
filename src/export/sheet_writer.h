#pragma once

#include "export/sheet_cells.h"

#include <QList>

namespace lb {

// Writes one result as a workbook: a header row of column names on every sheet, one
// row per record, further sheets when one is full. Failures throw ActionError.
class SheetWriter {
public:
    virtual ~SheetWriter() = default;
    virtual void addRecord(const QList<SheetCell> &cells) = 0;
    // Completes the file; nothing is usable before.
    virtual void finish() = 0;
};

} // namespace lb
