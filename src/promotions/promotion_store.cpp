/*
 * Reads and writes promotions as rows of the promotion table. values() lists a promotion's fields
 * in the order of kColumns, and promotionOf() reads them back in that order, one place further on
 * because the id comes first. savePromotion opens a transaction around writePromotion, which a
 * caller with its own transaction uses directly. Two tables translate the enums to the texts kept
 * in the rows.
 */
#include "promotions/promotion_store.h"

#include "core/action_error.h"
#include "store/store.h"

#include <array>

namespace lb {

namespace {

// These texts are stored in the rows, so changing one orphans the rows already written with it:
// promotionKindOfCode would no longer find the kind, and promotionOf would read such a row as a
// special price.
const std::array<std::pair<PromotionKind, const char *>, 5> kKinds{{
    {PromotionKind::SpecialPrice, "special"},
    {PromotionKind::Multibuy, "multibuy"},
    {PromotionKind::BuyXGetY, "buy_get"},
    {PromotionKind::Threshold, "threshold"},
    {PromotionKind::MemberPrice, "member"},
}};
const std::array<std::pair<PromotionCoverage, const char *>, 3> kCoverages{{
    {PromotionCoverage::Products, "products"},
    {PromotionCoverage::Category, "category"},
    {PromotionCoverage::All, "all"},
}};

// The order is shared by values(), the indexes in promotionOf() and the placeholders of the
// INSERT; a new column has to go into all of them. The UPDATE is derived from this text by its
// commas, so the list must hold plain column names.
const QString kColumns =
    QStringLiteral("name, kind, first_day, last_day, from_time, until_time, weekdays, coverage, lbid, members_only,"
                   " member_category, enabled, price, unit_count, free_count, threshold, off, per_threshold, products");

QVariant timeValue(const std::optional<QTime> &time)
{
    return time ? QVariant(time->toString(u"HH:mm:ss")) : QVariant(QMetaType(QMetaType::QString));
}

std::optional<QTime> timeOf(const QVariant &value)
{
    if (value.isNull())
        return std::nullopt;
    return QTime::fromString(value.toString(), u"HH:mm:ss");
}

// The covered products in the row itself, one master row per promotion: their codes in
// order, between commas, as the editor takes them.
QString productsText(const Promotion &p)
{
    if (p.coverage != PromotionCoverage::Products)
        return QStringLiteral(""); // not null: the column is NOT NULL
    QStringList codes(p.products.begin(), p.products.end());
    codes.sort();
    return codes.join(u',');
}

QVariantList values(const Promotion &p)
{
    return {p.name,
            promotionKindCode(p.kind),
            p.period.firstDay.toString(Qt::ISODate),
            p.period.lastDay.toString(Qt::ISODate),
            timeValue(p.period.from),
            timeValue(p.period.until),
            p.period.weekdays,
            promotionCoverageCode(p.coverage),
            p.coverage == PromotionCoverage::Category ? QVariant(p.category) : QVariant(QMetaType(QMetaType::Int)),
            p.membersOnly,
            p.memberCategory ? QVariant(*p.memberCategory) : QVariant(QMetaType(QMetaType::QString)),
            p.enabled,
            p.price.toVariant(),
            p.count,
            p.free,
            p.threshold.toVariant(),
            p.off.toVariant(),
            p.perThreshold,
            productsText(p)};
}

// Expects q to stand on a row of id followed by kColumns, so index 1 is the name and 19 the
// products. A null category reads as 0. Unknown kind or coverage codes fall back to a special
// price and to listed products.
Promotion promotionOf(QSqlQuery &q)
{
    Promotion p;
    p.id = q.value(0).toInt();
    p.name = q.value(1).toString();
    p.kind = promotionKindOfCode(q.value(2).toString()).value_or(PromotionKind::SpecialPrice);
    p.period.firstDay = QDate::fromString(q.value(3).toString(), Qt::ISODate);
    p.period.lastDay = QDate::fromString(q.value(4).toString(), Qt::ISODate);
    p.period.from = timeOf(q.value(5));
    p.period.until = timeOf(q.value(6));
    p.period.weekdays = q.value(7).toInt();
    p.coverage = promotionCoverageOfCode(q.value(8).toString()).value_or(PromotionCoverage::Products);
    p.category = q.value(9).toInt();
    p.membersOnly = q.value(10).toBool();
    if (!q.value(11).isNull())
        p.memberCategory = q.value(11).toString();
    p.enabled = q.value(12).toBool();
    p.price = Decimal::fromVariant(q.value(13));
    p.count = q.value(14).toInt();
    p.free = q.value(15).toInt();
    p.threshold = Decimal::fromVariant(q.value(16));
    p.off = Decimal::fromVariant(q.value(17));
    p.perThreshold = q.value(18).toBool();
    // Skipping empty parts matters for an empty column: a plain split would give one empty code
    // instead of an empty set.
    const QStringList codes = q.value(19).toString().split(u',', Qt::SkipEmptyParts);
    p.products = QSet<QString>(codes.begin(), codes.end());
    return p;
}

} // namespace

QString promotionKindCode(PromotionKind kind)
{
    for (const auto &[k, code] : kKinds)
        if (k == kind)
            return QString::fromLatin1(code);
    return {};
}

std::optional<PromotionKind> promotionKindOfCode(const QString &code)
{
    for (const auto &[k, c] : kKinds)
        if (code == QLatin1String(c))
            return k;
    return std::nullopt;
}

QString promotionCoverageCode(PromotionCoverage coverage)
{
    for (const auto &[c, code] : kCoverages)
        if (c == coverage)
            return QString::fromLatin1(code);
    return {};
}

std::optional<PromotionCoverage> promotionCoverageOfCode(const QString &code)
{
    for (const auto &[c, text] : kCoverages)
        if (code == QLatin1String(text))
            return c;
    return std::nullopt;
}

QList<Promotion> readPromotions()
{
    // Read at every sale: a till without promotions asks one kept statement.
    if (!Store::scalar(QStringLiteral("SELECT 1 FROM promotion LIMIT 1")).isValid())
        return {};
    QList<Promotion> promotions;
    QSqlQuery q = Store::run(QStringLiteral("SELECT id, %1 FROM promotion ORDER BY id").arg(kColumns));
    while (Store::next(q))
        promotions.append(promotionOf(q));
    return promotions;
}

// The commit comes after the write, so an exception from writePromotion leaves before it is
// reached.
int savePromotion(const Promotion &promotion)
{
    Transaction transaction;
    const int id = writePromotion(promotion);
    transaction.commit();
    return id;
}

int writePromotion(const Promotion &promotion)
{
    QVariantList bound = values(promotion);
    int id = promotion.id;
    if (id == 0) {
        Store::run(QStringLiteral(
                       "INSERT INTO promotion (%1) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                       .arg(kColumns),
                   bound);
        // Must directly follow the INSERT: another insert on the same connection would change the
        // answer.
        id = Store::scalar(QStringLiteral("SELECT last_insert_rowid()")).toInt();
    } else {
        QString assignments = kColumns;
        // Turns "name, kind" into "name = ?, kind = ?": each comma gets a placeholder before it,
        // and the append serves the last column. The id is bound last because WHERE comes after
        // the assignments.
        assignments.replace(u',', QStringLiteral(" = ?,")).append(QStringLiteral(" = ?"));
        bound.append(id);
        Store::run(QStringLiteral("UPDATE promotion SET %1 WHERE id = ?").arg(assignments), bound);
    }
    return id;
}

} // namespace lb
