#include "catalogue/catalogue_sync.h"

#include "catalogue/catalogue_entry.h"
#include "core/action_error.h"
#include "core/session.h"
#include "store/prepared_query.h"
#include "store/store.h"

namespace lb {

namespace {

QList<UploadedProduct> queuedProducts()
{
    QList<UploadedProduct> products;
    QSqlQuery query = Store::run(QStringLiteral("SELECT id, spmc, dw, ggxh, sccs, sj FROM spxx2"));
    while (query.next())
        products.append({query.value(0).toString(), query.value(1).toString(), query.value(2).toString(),
                         query.value(3).toString(), query.value(4).toString(), Decimal::fromVariant(query.value(5))});
    return products;
}

} // namespace

QStringList placeholderProductIds()
{
    QStringList ids;
    // The name written out, as in the index that holds just these products.
    PreparedQuery query = PreparedQuery::run(QStringLiteral("SELECT id FROM spxx WHERE spmc = '商品'"));
    while (query.next())
        ids << query.value(0).toString();
    return ids;
}

void sendQueuedProducts(const CatalogueConnection &catalogue)
{
    const QList<UploadedProduct> products = queuedProducts();
    for (const UploadedProduct &product : products)
        catalogue.upload(product);
    if (!products.isEmpty())
        Store::run(QStringLiteral("DELETE FROM spxx2"));
}

void fillInPlaceholderProducts(const CatalogueConnection &catalogue)
{
    for (const QString &id : placeholderProductIds()) {
        const std::optional<CatalogueProduct> row = catalogue.lookup(id);
        if (!row)
            continue;
        // Keyed on the local id: the server may match barcodes loosely (collation,
        // padded text), the product to update is the one that was looked up.
        Store::run(QStringLiteral("UPDATE spxx SET spmc = ?, ggxh = ?, dw = ?, sccs = ? WHERE id = ?"),
                   {row->name, row->modelSize, row->unit, row->origin, id});
    }
}

QString synchroniseCatalogue()
{
    if (!session().catalogueInUse())
        return {};
    const InstallSettings settings = readInstallSettings();
    if (settings.catalogueConnection.trimmed().isEmpty())
        return {};
    CatalogueConnection &catalogue = tillCatalogue();
    try {
        catalogue.open(settings);
        sendQueuedProducts(catalogue);
        fillInPlaceholderProducts(catalogue);
    } catch (const ActionError &) {
        // The status panel is the only report of this step.
        return QStringLiteral("网络连接：断开");
    }
    return QStringLiteral("网络连接：正常");
}

} // namespace lb
