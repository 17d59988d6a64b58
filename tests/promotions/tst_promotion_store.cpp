// The promotions as the store keeps them, and an older store that had none.
#include "promotions/promotion_store.h"
#include "store/store.h"
#include "support/temp_store.h"

#include <QTest>

using namespace lb;
using lbtest::TempStore;

namespace {

// Flattens a promotion into one line of text, so that a single comparison covers all these fields
// and a failure prints both sides in full. The id is part of it, so an expected promotion needs
// the id that saving returned before it is described.
QString describe(const Promotion &p)
{
    // The products are a set without a fixed order; sorting them makes equal sets give equal text.
    QStringList products(p.products.begin(), p.products.end());
    products.sort();
    // Hours and member category that are not set print as "-", which keeps "no start time" apart
    // from a start at midnight.
    return QStringList{QString::number(p.id),
                       p.name,
                       promotionKindCode(p.kind),
                       p.period.firstDay.toString(Qt::ISODate),
                       p.period.lastDay.toString(Qt::ISODate),
                       p.period.from ? p.period.from->toString() : QStringLiteral("-"),
                       p.period.until ? p.period.until->toString() : QStringLiteral("-"),
                       QString::number(p.period.weekdays),
                       promotionCoverageCode(p.coverage),
                       QString::number(p.category),
                       products.join(u','),
                       p.membersOnly ? QStringLiteral("会员") : QStringLiteral("所有"),
                       p.memberCategory.value_or(QStringLiteral("-")),
                       p.enabled ? QStringLiteral("on") : QStringLiteral("off"),
                       p.price.toPlainText(),
                       QString::number(p.count),
                       QString::number(p.free),
                       p.threshold.toPlainText(),
                       p.off.toPlainText(),
                       p.perThreshold ? QStringLiteral("per") : QStringLiteral("once")}
        .join(u' ');
}

Promotion multibuy()
{
    Promotion p;
    p.name = QStringLiteral("饮料三件十元");
    p.kind = PromotionKind::Multibuy;
    p.period.firstDay = QDate(2027, 1, 4);
    p.period.lastDay = QDate(2027, 1, 10);
    p.period.from = QTime(8, 0);
    p.period.until = QTime(21, 30);
    // One bit per day, placed by Qt's day number from 1 for Monday to 7 for Sunday. Bits 6 and 7
    // give 64 + 128 = 192, the weekend; bit 0 belongs to no day.
    p.period.weekdays = (1 << 6) | (1 << 7);
    p.products = {QStringLiteral("6901"), QStringLiteral("6902")};
    p.price = Decimal(10);
    p.count = 3;
    return p;
}

// Covers what multibuy() leaves alone: a category instead of products, members only, switched off,
// no hours, and a period of a single day.
Promotion threshold()
{
    Promotion p;
    p.name = QStringLiteral("满100减10");
    p.kind = PromotionKind::Threshold;
    p.period.firstDay = p.period.lastDay = QDate(2027, 1, 6);
    p.coverage = PromotionCoverage::Category;
    p.category = 3;
    p.membersOnly = true;
    p.memberCategory = QStringLiteral("金卡会员");
    p.enabled = false;
    // Amounts with one and two decimals, since the plain text of 99.5 and 10.05 must come back
    // unchanged.
    p.threshold = Decimal::parseOrZero(u"99.5");
    p.off = Decimal::parseOrZero(u"10.05");
    p.perThreshold = true;
    return p;
}

} // namespace

// Each test makes its own TempStore, so the counts of promotions checked here start from that
// test's own saves.
class PromotionStoreTest : public QObject {
    Q_OBJECT

private slots:
    void savedAndReadBack()
    {
        TempStore store;
        Promotion a = multibuy();
        Promotion b = threshold();
        a.id = savePromotion(a);
        b.id = savePromotion(b);
        const QList<Promotion> read = readPromotions();
        QCOMPARE(read.size(), 2);
        // The first one saved is expected first, so this also checks the order in which promotions
        // are read.
        QCOMPARE(describe(read[0]), describe(a));
        QCOMPARE(describe(read[1]), describe(b));
    }

    void editedInPlace()
    {
        TempStore store;
        Promotion a = multibuy();
        a.id = savePromotion(a);
        // The two products give way to one other and both hours are cleared. A save that only
        // added products, or skipped values no longer set, would show up in the comparison below.
        a.products = {QStringLiteral("6903")};
        a.period.from.reset();
        a.period.until.reset();
        a.name = QStringLiteral("饮料三件九元");
        a.price = Decimal(9);
        // Saving a promotion that already has an id must return that id and leave a single row,
        // not add a second one.
        QCOMPARE(savePromotion(a), a.id);
        const QList<Promotion> read = readPromotions();
        QCOMPARE(read.size(), 1);
        QCOMPARE(describe(read[0]), describe(a));
        QCOMPARE(TempStore::scalar(QStringLiteral("SELECT products FROM promotion")).toString(), QStringLiteral("6903"));
    }

    // A store made before promotions opens with their tables empty, and no sale changes.
    void olderStoreGetsTheTables()
    {
        TempStore store;
        // A table name cannot be a bound parameter in SQL, so it is put into the text; the names
        // come from this fixed list.
        for (const char *table : {"promotion", "promoted_line"})
            TempStore::exec(QStringLiteral("DROP TABLE %1").arg(QLatin1String(table)));
        // The tables are dropped while the store is open. Closing it and opening the same path
        // again runs the opening steps on a store that lacks them.
        Store::close();
        QCOMPARE(Store::open(store.storePath()), QString());
        QVERIFY(readPromotions().isEmpty());
        QCOMPARE(TempStore::scalar(QStringLiteral("SELECT count(*) FROM promoted_line")).toInt(), 0);
    }
};

QTEST_MAIN(PromotionStoreTest)
#include "tst_promotion_store.moc"
