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
    // member reads as an empty document.
    ZippedXml(zip_t *archive, const QString &name, bool required);
    ~ZippedXml();
    ZippedXml(const ZippedXml &) = delete;
    ZippedXml &operator=(const ZippedXml &) = delete;

    // The next token; Invalid only at the end of the document. Damage throws ActionError.
    QXmlStreamReader::TokenType next();
    QXmlStreamReader &reader() { return xml_; }
    // The text up to the end of the current element, nested elements' text included.
    QString elementText();
    double fractionRead() const;

private:
    zip_file_t *file_ = nullptr;
    QXmlStreamReader xml_;
    qint64 size_ = 0;
    qint64 read_ = 0;
};

// The first sheet of an Excel workbook (.xlsx), opened with libzip and read row by row;
// shared strings are held (a file's distinct texts), the rows never. A number in a
// date-formatted cell reads as its day (sheetDateText).
class XlsxRows : public RowStream {
public:
    explicit XlsxRows(const QString &path);
    ~XlsxRows() override;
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

    zip_t *archive_ = nullptr;
    QStringList sharedStrings_;
    QList<bool> dateStyles_; // by cell style index: whether its number format shows a date
    QList<int> zeroPadded_;  // by cell style index: the digits a format of zeros ("0000") shows, else 0
    bool date1904_ = false;
    std::unique_ptr<ZippedXml> sheet_;
    qint64 lastLine_ = 0;
};

} // namespace lb
