#pragma once

#include "core/action_error.h"
#include "export/sheet_writer.h"

#include <QByteArray>
#include <QIODevice>
#include <QStringList>
#include <QTemporaryFile>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

namespace lb {

// An Office Open XML workbook (.xlsx) through libxlsxwriter in its constant-memory
// mode: the same cells as the .xls, 1,048,575 records a sheet under the header row.
// The library writes a temporary file, copied to `out` by finish().
class XlsxWriter : public SheetWriter {
public:
    XlsxWriter(QIODevice &out, const QStringList &header);
    ~XlsxWriter() override;

    void addRecord(const QList<SheetCell> &cells) override;
    void finish() override;

private:
    void addRow(const QList<SheetCell> &cells);
    void startSheet();
    void check(int error) const;
    ActionError libraryFailure(const QString &technical) const;
    void checkRowData() const;

    QIODevice &out_;
    QList<SheetCell> headerCells_;
    QTemporaryFile file_;
    QByteArray tmpdir_;
    lxw_workbook *workbook_ = nullptr;
    lxw_worksheet *sheet_ = nullptr;
    lxw_format *text_ = nullptr;
    int sheets_ = 0;
    int rowsInSheet_ = 0; // header included
};

} // namespace lb
