#pragma once

#include "products/product_changes.h"
#include "ui/query_model.h"

namespace lb {

// The product list's columns: the stored fields with the captions a person reads.
QList<GridColumn> productListColumns();

// The product list of the maintenance tab: every column of `spxx`, edited in place.
// Edits are held over the loaded rows (ProductChanges) and shown in their place until
// they are saved; a new load drops them. A title-click sort and an export go by the
// values shown, held edits included.
class ProductListModel : public QueryModel {
    Q_OBJECT

public:
    explicit ProductListModel(QObject *parent = nullptr);

    // Every product, or the one whose code is exactly `code` when it is not blank.
    void search(const QString &code);
    // After the held changes were written: they become the loaded values, and the
    // deleted record (if any) leaves the list; the order and the current row stay.
    void takeSaved(int deletedRecord = -1);

    ProductChanges &changes() { return changes_; }
    // The product's code as stored, whatever code an edit holds for it.
    QString storedId(int record) const;
    // The value shown: a held edit, or the stored value.
    QVariant shownValue(int record, const QString &field) const;

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

protected:
    QVariant valueShown(const QList<QVariant> &values, int field) const override;
    QString orderTerm(int field, QVariantList &values) const override;

private:
    ProductChanges changes_;
};

} // namespace lb
