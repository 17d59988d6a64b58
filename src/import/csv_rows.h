#pragma once

#include "import/table_file.h"

#include <QFile>

namespace lb {

// A CSV file read record by record at the byte level: the delimiters, quotes and line
// ends are ASCII, which neither UTF-8 nor GBK uses inside a character, so each field is
// decoded on its own: a character cut at a field's end (old systems cut names at a byte
// count) becomes a replacement character there, never part of the next field. A quoted
// field may span lines; "" inside quotes is one quote.
class CsvRows : public RowStream {
public:
    CsvRows(const QString &path, const CsvFormat &format);
    bool next(FileRow &row) override;
    double fractionRead() const override;

private:
    // The next byte, -1 at the end of the file.
    int take();
    bool fill();
    QString decoded(const QByteArray &bytes) const;
    void addCell(FileRow &row, QByteArray &field) const;

    QFile file_;
    CsvFormat format_;
    QByteArray buffer_;
    qsizetype position_ = 0;
    qint64 consumed_ = 0; // bytes of the file before buffer_
    qint64 line_ = 1;
    qint64 records_ = 0;
};

} // namespace lb
