#pragma once

#include "catalogue/catalogue_server.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace lb {

// The category list of the new product dialog; a category's lbid is its position plus one.
const QStringList &productCategoryNames();
// The units the dialog offers.
const QStringList &productUnitNames();
// lbid of the chosen list position (0 based); 1 when no list item is chosen (-1).
int categoryIdFor(int chosenIndex);

// What the catalogue said about a barcode when the dialog opened.
struct CatalogueAnswer {
    bool answered = false;                   // the lookup ran and the server replied
    std::optional<CatalogueProduct> product; // a row with a barcode and a name
    // The catalogue replied but has no usable row: the product is one it lacks.
    bool lacksProduct() const { return answered && !product; }
};
// Looks the trimmed code up; any failure gives an unanswered lookup, never an error.
CatalogueAnswer askCatalogue(const CatalogueConnection &catalogue, const QString &code);

// The fields of the dialog as typed.
struct NewProduct {
    QString code;
    QString name;
    QString modelSize;
    QString origin;
    QString unit;
    int categoryId = 1;
    QString priceText;
    QString costText;
    QString openingStockText;
};

// The refusal text when the price, cost or opening stock is beyond the range of typed
// figures, or the price is 0 or not a number or the code is empty; empty when the
// product may be stored.
QString newProductProblem(const NewProduct &product);

// Products with a code longer than 7 characters that the catalogue answered it lacks
// are queued in spxx2 for the next upload.
bool queuesForCatalogue(const NewProduct &product, const CatalogueAnswer &answer);

// Stores the product in spxx, puts one unit of it into the sale (posxssp) and, when
// asked, queues it in spxx2: all in one transaction. Throws ActionError with the
// database's text; nothing is written then.
void storeNewProduct(const NewProduct &product, const QString &saleNumber, bool queueForCatalogue);

} // namespace lb
