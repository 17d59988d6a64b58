#pragma once

#include "import/import_table.h"
#include "import/table_file.h"
#include "import/table_writer.h"

#include <QList>
#include <functional>

namespace lb {

// One import as the dialog sets it up.
struct ImportRequest {
    QString path;
    CsvFormat format;
    const ImportTable *table = nullptr; // the area's table the rows go to
    QStringList mapping;                // one field per file column, empty for a column left out
    ExistingRows existing = ExistingRows::Skip;
};

struct RefusedRow {
    qint64 line = 0;
    QString reason;
};

struct ImportOutcome {
    qint64 added = 0;
    qint64 updated = 0;
    qint64 skipped = 0;
    QList<RefusedRow> refused;
    bool written = false; // false: cancelled, nothing written
};

// Called every so many rows, and while the reader is busy, with the part of the file
// read; false cancels.
using ImportProgress = std::function<bool(double fractionRead)>;

// The first row (the header) and up to `rows` rows after it, read by the reader process.
// Throws ActionError.
struct TablePreview {
    QStringList header;
    QList<FileRow> rows;
    bool cancelled = false;
};
TablePreview readPreview(const QString &path, const CsvFormat &format, int rows, const ImportProgress &waiting = {});
// Asked before the commit when some rows were refused; false writes nothing.
using KeepAccepted = std::function<bool(const ImportOutcome &outcome)>;

// Reads the file once (in the reader process), checks every row by the table's cell rules and writes the accepted
// ones in one transaction. A damaged file, a row too wide, a database error throw
// ActionError; a cancel returns written = false. Either way nothing is written.
ImportOutcome importFile(const ImportRequest &request, const ImportProgress &progress = {},
                         const KeepAccepted &keepAccepted = {});

// Writes the refused rows of the file to `target` as CSV (UTF-8 with a byte order mark,
// as spreadsheets open it), the header first, each row with its line number and reason
// in two columns after its own, so that it can be corrected and imported again.
// Throws ActionError; false after a cancel, which leaves `target` as it was.
bool saveRefusedRows(const ImportRequest &request, const QString &target, const ImportProgress &progress = {});

} // namespace lb
