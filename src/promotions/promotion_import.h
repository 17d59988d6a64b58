#pragma once

#include "import/import_table.h"
#include "promotions/promotion.h"

#include <QHash>

namespace lb {

// The promotions as an import fills them: the exported sheet's columns, each row checked
// whole by the editor's rule (promotionRefusal). A row whose 编号 the store holds is that
// promotion (skipped, or updated with the row's columns); every other row, 编号 empty or
// unknown, is a new promotion with a number of its own. Written as the window saves one.
const ImportTable &promotionImportTable();

class PromotionImport : public TableWriter {
public:
    PromotionImport(const QStringList &fields, ExistingRows existing);
    RowFate write(const QList<QVariant> &values) override;

private:
    QStringList fields_;
    ExistingRows existing_;
    qsizetype idIndex_;
    QHash<int, Promotion> stored_;
};

} // namespace lb
