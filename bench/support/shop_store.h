#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <string>

namespace lbbench {

// The size of a generated shop; everything grows with the product count. The full
// size is 1,000,000 products, 1,000,000 sales with 10,000,000 sold lines over a year,
// and 10,000 members.
struct ShopScale {
    int products = 0;
    int sales = 0;         // posxsd rows, spread over kShopDays days
    int linesPerSale = 10; // average; lsxssp gets sales * linesPerSale rows
    int members = 0;

    static ShopScale forProducts(int products);
};

constexpr int kShopDays = 365;

// The moment the generated history ends: the last sale of "today" was made just before.
QDateTime shopNow();

// The operators who sold: the first two work the morning shift and the next two the
// evening shift, each handing over at the end of every shift; the last one sells all
// day and has never handed over.
QStringList shopOperators();
QString morningOperator(); // an open shift: handed over yesterday, sold today since
QString neverHandedOver(); // no jbbb row at all

// The i-th product of a generated store (0 <= i < products). The first 999 are the
// weighed goods with scale codes "1" to "999"; then short in-store codes, 8-digit and
// 13-digit barcodes. Every thousandth barcode product still has the placeholder name.
struct ShopProduct {
    std::string code;
    std::string name; // UTF-8
    int category = 1; // lbid 1..14
    std::int64_t priceCents = 0;
    std::int64_t costCents = 0;
    bool weighed = false;
};
ShopProduct shopProduct(int index);

// Where generated stores are kept: $LBPOS_BENCH_CACHE, or ~/.cache/lbpos-bench.
QString shopCacheFolder();

// The path of a generated store of this size, made on first use and then kept in the
// cache folder. The file is shared: work
// on a copy (copyShopStore) when a bench writes. Throws std::runtime_error.
QString shopStorePath(const ShopScale &scale);

// A fresh working copy of the cached store at destination (its folder is made).
void copyShopStore(const ShopScale &scale, const QString &destination);

} // namespace lbbench
