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
// shared strings are held (a file's distinct texts), the rows never.
class XlsxRows : public RowStream {
public:
    explicit XlsxRows(const QString &path);
    ~XlsxRows() override;
    bool next(FileRow &row) override;
    double fractionRead() const override;

private:
    QString firstSheetName();
    void readSharedStrings();

    zip_t *archive_ = nullptr;
    QStringList sharedStrings_;
    std::unique_ptr<ZippedXml> sheet_;
    qint64 lastLine_ = 0;
};

} // namespace lb
