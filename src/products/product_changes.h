#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <map>
#include <optional>

namespace lb {

// The value a product column takes from what the user typed or chose in the grid, or
// what an imported file holds; ActionError with a clear text when it cannot take it (an
// empty code, a price that is not a number, a category that is not 1 to 14, a mark
// other than 是/否 or 1/0). Codes stay text, with their leading zeros.
QVariant productCellValue(const QString &field, const QVariant &typed);

// Edits of the product list held until they are saved: the changed cells, keyed by
// the product's stored code, so that the loaded rows are never copied. Each cell keeps
// the value the list read before it was edited: a product changed meanwhile (by another
// till, come down with a pull, or by an import) is refused rather than overwritten.
class ProductChanges {
public:
    std::optional<QVariant> value(const QString &storedId, const QString &field) const;
    // Every held cell of one product, by field.
    std::map<QString, QVariant> cellsOf(const QString &storedId) const;
    // Every held value of one field, by the product's stored code.
    std::map<QString, QVariant> valuesOf(const QString &field) const;
    // `read`: the stored value the list showed before the first edit of the cell.
    void set(const QString &storedId, const QString &field, const QVariant &value, const QVariant &read);
    bool isEmpty() const { return cells_.empty(); }
    void clear()
    {
        cells_.clear();
        read_.clear();
    }

    // Deletes the given products and writes every held change in one transaction.
    // Product codes must be unique once the whole batch is written (codes may pass
    // from one product to another within it). A refused batch writes nothing and
    // throws ActionError saying why; the held changes stay as they are.
    void write(const QStringList &deletedIds = {}) const;

private:
    // Throws when a product with held edits no longer holds the values they were made on.
    void refuseChangedMeanwhile(const QStringList &deletedIds) const;

    std::map<QString, std::map<QString, QVariant>> cells_;
    std::map<QString, std::map<QString, QVariant>> read_;
};

} // namespace lb
