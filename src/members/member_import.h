#pragma once

#include "import/import_table.h"
#include "import/table_writer.h"
#include "store/summary_posting.h"

#include <QString>

namespace lb {

// The name a person reads in the records of imported balances and points (czxf.czy,
// jfdf.czy): no operator's shift counts them, and the handover never takes them for
// money received at a till.
inline const QString kImportedBy = QStringLiteral("导入");

// Members brought in from a file. A balance or points brought in (or changed by an
// update) is recorded as a top-up (czxf: received 0, the whole credit as bonus) and a
// points change (jfdf) by kImportedBy, so that the member's history explains it; the
// daily top-up summaries take the new czxf rows. A new member without an entry date
// joins today, without an expiry gets the add box's; an empty password cell leaves
// none (or the stored one), a password is stored as its hash. Made inside the import's
// transaction.
class MemberImport : public TableWriter {
public:
    MemberImport(const QStringList &fields, ExistingRows existing);
    RowFate write(const QList<QVariant> &values) override;
    void finish() override;

private:
    void record(const QString &card, const QList<QVariant> &values, const QList<QVariant> &stored) const;
    QVariant valueOf(const QList<QVariant> &values, const char *field) const;

    QStringList fields_;
    ExistingRows existing_;
    NewRowsToSummaries summaries_;
    QString day_;
    QString time_;
    QString insert_;
    QString update_;
};

// The member register as an import fills it: the list's columns and the fields the list
// does not show, the card number as the key, the add box's rules per cell, MemberImport.
const ImportTable &memberImportTable();

} // namespace lb
