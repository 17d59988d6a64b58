// A cell's text as any file may hold it, through every field's rule of the import (the
// forms' own rules) and the spreadsheet number and date conversions: a value or a
// refusal with a text, nothing else.
#include "core/action_error.h"
#include "import/import_table.h"
#include "import/sheet_dates.h"
#include "import/table_file.h"
#include "members/member_import.h"
#include "products/product_import.h"
#include "promotions/promotion_import.h"
#include "suppliers/supplier_list.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    for (const lb::ImportTable *table :
         {&lb::productImportTable(), &lb::memberImportTable(), &lb::supplierImportTable(), &lb::promotionImportTable()}) {
        for (const lb::ImportField &field : table->fields) {
            if (field.field == QLatin1String("mm"))
                continue; // a password is hashed whole (a slow hash by design), not parsed
            try {
                const QVariant value = table->cellValue(field.field, text);
                if (table->rowRefusal)
                    (void)table->rowRefusal({field.field}, {value});
            } catch (const lb::ActionError &) {
            }
        }
    }
    (void)lb::isDateFormatCode(text);
    if (size >= sizeof(double)) {
        double serial = 0;
        std::memcpy(&serial, data, sizeof serial);
        (void)lb::sheetDateText(serial, data[size - 1] & 1);
        (void)lb::sheetNumberText(serial);
    }
    return 0;
}
