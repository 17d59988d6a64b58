#pragma once

#include <QString>

namespace lb {

class QueryModel;

// The two lists of products kept out of a member benefit: no points (spxx.jf false) or
// no discount (spxx.zk false).
enum class Benefit { Points, Discount };

// Loads the products excluded from the benefit (货号, 商品名称). Throws ActionError.
void loadExcludedProducts(QueryModel &list, Benefit benefit);
// The product with this code loses the benefit; an unknown code changes nothing. Throws.
void excludeProduct(Benefit benefit, const QString &code);
// The product with this code gets the benefit back. Throws.
void includeProduct(Benefit benefit, const QString &code);
// "清空": every product gets the benefit. Throws.
void includeAllProducts(Benefit benefit);

} // namespace lb
