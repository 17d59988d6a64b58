#pragma once

#include <QDate>
#include <QString>
#include <QVariantList>

namespace lb {

// A list's statement with its values, bound in order.
struct ListQuery {
    QString sql;
    QVariantList values;
};

// The category text of these lists filters as the reports' (categoryFilter): nothing
// for empty or "所有商品", a message (ActionError) for text that is not a whole number.

// Products whose code or name contains the trimmed search text, of the category, with
// their stock valued at retail (kcje) and at cost (cbje).
ListQuery stockListQuery(const QString &search, const QString &category);

// Posted documents of the days from..to, both included.
ListQuery documentQuery(const QDate &from, const QDate &to);

// Posted lines of the days from..to whose product code or name contains the search
// text, of the category.
ListQuery movementQuery(const QString &search, const QString &category, const QDate &from, const QDate &to);

// The posted lines of one document.
ListQuery documentLinesQuery(const QVariant &documentId);

} // namespace lb
