#pragma once

#include "import/table_file.h"

#include <QXmlStreamReader>

typedef struct zip zip_t;
typedef struct zip_file zip_file_t;

namespace lb {

// One member of the file's ZIP container read as XML, decompressed piece by piece
// into QXmlStreamReader.
class ZippedXml {
public:
    // Throws ActionError when the member is missing and `required`; otherwise an absent
    // member reads as an empty document. A member larger than its declared size or than
    // `largest` uncompressed, nested deeper than kDeepestXml, holding a document type
    // (entities) or a token longer than kLongestXmlToken is refused as it is read.
    ZippedXml(zip_t *archive, const QString &name, bool required, qint64 largest);
    ~ZippedXml();
    ZippedXml(const ZippedXml &) = delete;
    ZippedXml &operator=(const ZippedXml &) = delete;

    // The next token; Invalid only at the end of the document. Damage throws ActionError.
    QXmlStreamReader::TokenType next();
    QXmlStreamReader &reader() { return xml_; }
    // The text up to the end of the current element, nested elements' text included;
    // longer than kLongestCell throws, naming `line` (0: not in a row).
    QString elementText(qint64 line);
    double fractionRead() const;

private:
    zip_file_t *file_ = nullptr;
    QXmlStreamReader xml_;
    qint64 size_ = 0;
    qint64 read_ = 0;
    qint64 readSinceToken_ = 0;
    int depth_ = 0;
};

// The first sheet of an Excel workbook (.xlsx), opened with libzip and read row by row;
// shared strings are held (a file's distinct texts), the rows never. A number in a
// date-formatted cell reads as its day (sheetDateText).
class XlsxRows : public RowStream {
public:
    explicit XlsxRows(const QString &path);
    bool next(FileRow &row) override;
    double fractionRead() const override;

private:
    struct Parts {
        QString sheet;
        QString styles;
    };
    Parts readWorkbook();
    void readSharedStrings();
    void readStyles(const QString &name);
    QString numberText(const QString &value, QStringView style) const;

    struct Discard {
        void operator()(zip_t *archive) const;
    };
    std::unique_ptr<zip_t, Discard> archive_;
    QStringList sharedStrings_;
    QList<bool> dateStyles_; // by cell style index: whether its number format shows a date
    QList<int> zeroPadded_;  // by cell style index: the digits a format of zeros ("0000") shows, else 0
    bool date1904_ = false;
    std::unique_ptr<ZippedXml> sheet_;
    qint64 lastLine_ = 0;
    qint64 rowsRead_ = 0;
};

} // namespace lb
