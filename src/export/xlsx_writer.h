#pragma once

#include "core/action_error.h"
#include "export/sheet_writer.h"

#include <QByteArray>
#include <QFile>
#include <QIODevice>
#include <QStringEncoder>
#include <QStringList>
#include <QTemporaryDir>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

namespace lb {

// An Office Open XML workbook (.xlsx) through libxlsxwriter in its constant-memory
// mode: the same cells as the .xls, 1,048,575 records a sheet under the header row.
// The library writes its files in a temporary folder of its own; the zip is copied to
// `out` by finish().
class XlsxWriter : public SheetWriter {
public:
    XlsxWriter(QIODevice &out, const QStringList &header);
    ~XlsxWriter() override;

    void addRecord(const QList<SheetCell> &cells) override;
    void finish() override;

private:
    void addRow(const QList<SheetCell> &cells);
    // `text` in UTF-8, valid until the next call.
    const char *utf8(const QString &text);
    void startSheet();
    // workbook_close(), also on the library's failure paths; returns its error code.
    int closeWorkbook();
    void check(int error) const;
    ActionError libraryFailure(const QString &technical) const;
    void checkRowData() const;

    QIODevice &out_;
    QList<SheetCell> headerCells_;
    QTemporaryDir libraryFolder_; // the library's temporary files and the zip it writes
    QFile file_;
    QByteArray tmpdir_;
    lxw_workbook *workbook_ = nullptr;
    lxw_worksheet *sheet_ = nullptr;
    lxw_format *text_ = nullptr;
    QStringEncoder utf8Encoder_{QStringEncoder::Utf8, QStringConverter::Flag::Stateless};
    QByteArray utf8Buffer_;
    int sheets_ = 0;
    int rowsInSheet_ = 0; // header included
};

} // namespace lb
