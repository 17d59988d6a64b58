#pragma once

#include "export/sheet_writer.h"

#include <QByteArray>
#include <QHash>
#include <QIODevice>
#include <QStringList>
#include <QTemporaryFile>

namespace lb {

// A BIFF8 workbook (.xls) written as records arrive: text cells through the shared
// string table, number cells as IEEE doubles, 65,535 records a sheet under a header
// row; finished sheets wait in a temporary file, so memory holds one sheet at most.
class XlsWriter : public SheetWriter {
public:
    XlsWriter(QIODevice &out, const QStringList &header);

    void addRecord(const QList<SheetCell> &cells) override;
    void finish() override;

private:
    void addRow(const QList<SheetCell> &cells);
    void startSheet();
    void endSheet();
    quint32 stringIndex(const QString &text);
    QByteArray globals(const QList<quint32> &sheetOffsets) const;
    // SST, its CONTINUE records and EXTSST, starting at `streamPosition` of the stream.
    QByteArray sharedStrings(quint32 streamPosition) const;

    QIODevice &out_;
    QList<SheetCell> headerCells_;
    QTemporaryFile sheets_;
    QList<quint32> sheetSizes_;
    QByteArray cells_;    // the cells of the sheet being filled
    int rowsInSheet_ = 0; // header included
    int maxColumn_ = 0;
    QHash<QString, quint32> stringIndex_;
    QStringList strings_;
    quint32 stringUses_ = 0;
};

} // namespace lb
