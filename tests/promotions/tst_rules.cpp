// What may be saved, which promotions meet, a copy and an end.
#include "promotions/promotion_rules.h"

#include <QTest>

using namespace lb;

namespace {

// A valid promotion for the given products and days, with a price of 2.5. Its kind, id and
// coverage stay as Promotion sets them, and the tests change only what they are about.
Promotion special(const QString &name, const QStringList &products, QDate first, QDate last)
{
    Promotion p;
    p.name = name;
    p.period.firstDay = first;
    p.period.lastDay = last;
    p.products = QSet<QString>(products.begin(), products.end());
    p.price = Decimal::parseOrZero(u"2.5");
    return p;
}

// The days in these tests are offsets from here: 6 is Sunday the 10th, 7 the Monday after.
const QDate kMonday(2027, 1, 4);

} // namespace

// These rules work on values alone, so the tests need neither a store nor an application object.
class PromotionRulesTest : public QObject {
    Q_OBJECT

private slots:
    void refusals_data()
    {
        // "change" picks the one alteration refusals() makes to a valid promotion, and "refusal"
        // is the exact text expected for it. A word that no branch of refusals() knows alters
        // nothing, so a new row needs its own branch there.
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("as it stands") << ""
                                      << "";
        QTest::newRow("no name") << "name"
                                 << "请输入促销名称！";
        QTest::newRow("ends before it starts") << "days"
                                               << "结束日期不能早于开始日期！";
        QTest::newRow("one of the hours") << "from"
                                          << "请同时输入开始和结束时间！";
        QTest::newRow("no product") << "products"
                                    << "请至少输入一个商品编号！";
        QTest::newRow("price of three decimals") << "price"
                                                 << "请输入有效的促销价，最多两位小数！";
        QTest::newRow("multibuy of no units") << "multibuy"
                                              << "件数至少为1！";
        QTest::newRow("buy 2 get 0") << "buyget"
                                     << "买的件数和送的件数都至少为1！";
        QTest::newRow("more off than the threshold") << "threshold"
                                                     << "减免金额须大于0且不超过门槛！";
    }
    void refusals()
    {
        QFETCH(QString, change);
        QFETCH(QString, refusal);
        Promotion p = special(QStringLiteral("可乐特价"), {QStringLiteral("6901")}, kMonday, kMonday.addDays(6));
        // Each branch spoils one thing and leaves the rest valid, so that the refusal can come
        // from that rule alone. The name becomes two spaces, not an empty text, as blanks must not
        // pass for a name.
        if (change == u"name")
            p.name = QStringLiteral("  ");
        else if (change == u"days")
            p.period.lastDay = kMonday.addDays(-1);
        else if (change == u"from")
            p.period.from = QTime(8, 0);
        else if (change == u"products")
            p.products.clear();
        else if (change == u"price")
            p.price = Decimal::parseOrZero(u"2.505");
        else if (change == u"multibuy") {
            // The price is a good one and the count stays at its default, so only the number of
            // units can be refused.
            p.kind = PromotionKind::Multibuy;
            p.price = Decimal(10);
        } else if (change == u"buyget") {
            // Two are to be bought, but the number given free is left at its default.
            p.kind = PromotionKind::BuyXGetY;
            p.count = 2;
        } else if (change == u"threshold") {
            // 101 off at a threshold of 100 is just past the limit; the expected text refuses only
            // an amount above the threshold, or one not above zero.
            p.kind = PromotionKind::Threshold;
            p.threshold = Decimal(100);
            p.off = Decimal(101);
        }
        QCOMPARE(promotionRefusal(p), refusal);
    }

    void overlaps()
    {
        QList<Promotion> others{
            special(QStringLiteral("同一商品同一周"), {QStringLiteral("6901"), QStringLiteral("6902")}, kMonday,
                    kMonday.addDays(6)),
            special(QStringLiteral("下一周"), {QStringLiteral("6901")}, kMonday.addDays(7), kMonday.addDays(13)),
            special(QStringLiteral("别的商品"), {QStringLiteral("6903")}, kMonday, kMonday.addDays(6)),
        };
        // Ids 1 to 3 tell these apart from each other and from the new promotions, which get none.
        for (int i = 0; i < others.size(); ++i)
            others[i].id = i + 1;
        // Runs on Sunday the 10th only, the last day of the first week. It therefore meets both
        // promotions of that week, whatever their products, and misses the one starting on the
        // 11th.
        Promotion storeWide = special(QStringLiteral("全场"), {}, kMonday.addDays(6), kMonday.addDays(6));
        storeWide.coverage = PromotionCoverage::All;
        // Runs from the 7th to the 13th for 6902. It shares days with all three others, but the
        // product only with the first, so days alone must not make a clash.
        Promotion p = special(QStringLiteral("新"), {QStringLiteral("6902")}, kMonday.addDays(3), kMonday.addDays(9));
        QCOMPARE(overlappingPromotions(others, p), QStringList{QStringLiteral("同一商品同一周")});
        QCOMPARE(overlappingPromotions(others, storeWide),
                 (QStringList{QStringLiteral("同一商品同一周"), QStringLiteral("别的商品")}));
        // Weekends only against weekdays only: never at once.
        Promotion weekend = p, weekdays = others[0];
        // Bits 6 and 7 against bits 1 to 5 have none in common. Product and dates still overlap,
        // from the 7th to the 10th, so the weekdays alone keep the two apart.
        weekend.period.weekdays = (1 << 6) | (1 << 7);
        weekdays.period.weekdays = 0b111110;
        QVERIFY(overlappingPromotions({weekdays}, weekend).isEmpty());
        // One switched off, or the promotion itself, is no clash.
        Promotion off = others[0];
        off.enabled = false;
        QVERIFY(overlappingPromotions({off}, p).isEmpty());
        // Same id, days and product as the one in the list: without the exception for itself,
        // editing a saved promotion would report a clash with its own stored state.
        Promotion self = others[0];
        QVERIFY(overlappingPromotions({self}, self).isEmpty());
    }

    void copiedAndEnded()
    {
        Promotion p = special(QStringLiteral("可乐特价"), {QStringLiteral("6901")}, kMonday, kMonday.addDays(6));
        p.id = 7;
        const Promotion copy = copiedPromotion(p);
        // The copy drops id 7, so saving it cannot be taken for an edit of the promotion it came
        // from.
        QCOMPARE(copy.id, 0);
        QCOMPARE(copy.name, QStringLiteral("可乐特价（复制）"));
        // Ending on the third day switches the promotion off and cuts its last day from the 10th
        // to the 6th. The end given further down, 30 December, lies before the first day and must
        // not produce a period that ends before it starts.
        const Promotion ended = endedPromotion(p, kMonday.addDays(2));
        QVERIFY(!ended.enabled);
        QCOMPARE(ended.period.lastDay, kMonday.addDays(2));
        QCOMPARE(endedPromotion(p, kMonday.addDays(-5)).period.lastDay, kMonday); // not begun: ends on its first day
    }
};

QTEST_APPLESS_MAIN(PromotionRulesTest)
#include "tst_rules.moc"
