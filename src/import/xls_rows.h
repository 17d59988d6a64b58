#pragma once

#include "import/table_file.h"

#include <memory>

namespace lb {

// The first sheet of an Excel 97-2003 file, read by libfreexl (which holds the file's
// cells itself: an .xls holds at most 65536 rows).
class XlsRows : public RowStream {
public:
    explicit XlsRows(const QString &path);
    bool next(FileRow &row) override;
    double fractionRead() const override;

private:
    struct Close {
        void operator()(const void *handle) const;
    };
    std::unique_ptr<const void, Close> handle_;
    unsigned int rows_ = 0;
    unsigned short columns_ = 0;
    unsigned int row_ = 0;
};

} // namespace lb
