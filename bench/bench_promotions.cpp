// Prints how long the till takes to apply its promotions to a whole sale: 100 lines
// against 1,000 active promotions (special prices, multibuys, buy X get Y, thresholds by
// category, member prices), with and without a store-wide threshold. The till applies
// them anew on every change of the sale, so one application must stay within 1 ms.
// Usage: bench_promotions [lines] [promotions]   (default 100 1000)
#include "promotions/promotion_engine.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <random>

using namespace lb;

namespace {

// Draws random promotions and random sales, and times only the application of the one to the
// other. A run of measure builds one promotion book, then draws 200 sales from that book's own
// products and applies the book to each, keeping the mean, the worst time and the saving. One
// generator feeds both steps, so adding, removing or moving a draw changes all the data drawn
// after it. main measures twice, the second time with the last promotion covering the whole store.
constexpr int kProducts = 5000;
// Promotions and sale lines both reduce to this many categories; if they differed, some category
// thresholds could never meet a line.
constexpr int kCategories = 40;
// The moment of sale. The promotions' periods are built around its date, so all of them are
// running.
const QDateTime kAt(QDate(2027, 1, 6), QTime(12, 0));

QString productId(int i)
{
    return QStringLiteral("69%1").arg(i, 11, 10, QLatin1Char('0'));
}

QList<Promotion> promotions(int count, bool storeWide, std::mt19937 &random)
{
    // Gives 0 to below - 1, so below must be at least 1.
    auto pick = [&](int below) { return std::uniform_int_distribution<int>(0, below - 1)(random); };
    QList<Promotion> list;
    for (int i = 0; i < count; ++i) {
        Promotion p;
        p.id = i + 1;
        p.name = QStringLiteral("促销%1").arg(i + 1);
        p.period.firstDay = kAt.date().addDays(-3);
        p.period.lastDay = kAt.date().addDays(3);
        // The place in the list decides the kind. Of 1000 promotions, the first 40 are category
        // thresholds, then come 660 special prices, 150 multibuys, 120 buy X get Y and 30 member
        // prices; a store-wide threshold replaces the last.
        const int share = i * 100 / count;
        if (share < 4 || (storeWide && i == count - 1)) {
            p.kind = PromotionKind::Threshold;
            p.coverage = storeWide && i == count - 1 ? PromotionCoverage::All : PromotionCoverage::Category;
            p.category = i % kCategories;
            // Thresholds are 50 to 200 in steps of 50 and the reduction is 5, 10 or 15, so it
            // stays below the threshold.
            p.threshold = Decimal(50 + 50 * pick(4));
            p.off = Decimal(5 + 5 * pick(3));
            p.perThreshold = pick(2);
        } else {
            const int kind = share < 70 ? 0 : share < 85 ? 1 : share < 97 ? 2 : 3;
            p.kind = std::array{PromotionKind::SpecialPrice, PromotionKind::Multibuy, PromotionKind::BuyXGetY,
                                PromotionKind::MemberPrice}[kind];
            const int products = kind == 0 || kind == 3 ? 1 : 1 + pick(3);
            for (int k = 0; k < products; ++k)
                p.products.insert(productId(pick(kProducts)));
            p.price = Decimal::fraction(100 + pick(2000), 100);
            p.count = 2 + pick(2);
            p.free = 1;
            // Replaces the price drawn above with a multiple of the count: a count of 3 and a draw
            // of 5 give 3 * 7 = 21.
            if (p.kind == PromotionKind::Multibuy)
                p.price = Decimal(p.count * (2 + pick(15)));
        }
        list.append(p);
    }
    return list;
}

// Lines of the products the promotions name most often, so that most lines take one.
QList<PromotionLine> saleLines(int count, const QList<Promotion> &promotions, std::mt19937 &random)
{
    auto pick = [&](int below) { return std::uniform_int_distribution<int>(0, below - 1)(random); };
    // Repeats are kept on purpose: a product named by three promotions is three times as likely to
    // be drawn.
    QStringList promoted;
    for (const Promotion &p : promotions)
        for (const QString &product : p.products)
            promoted << product;
    QList<PromotionLine> lines;
    for (int i = 0; i < count; ++i) {
        PromotionLine line;
        // Two lines in three take a promoted product. This needs at least one promotion that names
        // products, as pick has no valid range for 0.
        line.product = pick(3) ? promoted[pick(promoted.size())] : productId(pick(kProducts));
        // Derived from the id, so a product has the same category on every line: 6900000004321
        // gives 4321 % 40 = 1. Four digits are enough while kProducts is at most 10000.
        line.category = line.product.right(4).toInt() % kCategories;
        line.quantity = pick(4) ? 1 : 2 + pick(3);
        line.shelfPrice = Decimal::fraction(150 + pick(3000), 100);
        line.amount = line.shelfPrice * line.quantity;
        lines.append(line);
    }
    return lines;
}

void measure(const char *title, int lineCount, int promotionCount, bool storeWide)
{
    // A fixed seed makes runs comparable, and gives both calls the same promotions up to the last
    // one.
    std::mt19937 random(20270106);
    QElapsedTimer clock;
    clock.start();
    // The book's time includes drawing the promotions, and is kept apart from the time of applying
    // them.
    const PromotionBook book(promotions(promotionCount, storeWide, random));
    const double bookMs = clock.nsecsElapsed() / 1e6;
    PromotionBuyer buyer;
    buyer.at = kAt;
    // A member, so that the member prices can apply too.
    buyer.member = true;
    constexpr int kRuns = 200;
    double worst = 0, sum = 0;
    int promotedLines = 0;
    Decimal saving;
    for (int run = 0; run < kRuns; ++run) {
        // Each run gets a new sale, drawn before the clock restarts so that drawing it is not
        // timed.
        const QList<PromotionLine> lines = saleLines(lineCount, book.promotions(), random);
        clock.restart();
        const PromotedSale sale = applyPromotions(book, lines, buyer);
        const double ms = clock.nsecsElapsed() / 1e6;
        worst = std::max(worst, ms);
        sum += ms;
        for (const PromotedLine &line : sale.lines)
            promotedLines += line.shares.isEmpty() ? 0 : 1;
        saving += sale.saving;
    }
    std::printf("%-44s %8.3f ms mean %8.3f ms worst  (book %.2f ms; %.1f lines promoted, %s saved a sale)\n", title,
                sum / kRuns, worst, bookMs, double(promotedLines) / kRuns, qPrintable((saving / Decimal(kRuns)).toFixed(2)));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int lines = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100;
    const int promotions = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 1000;
    std::printf("applying %d promotions to a sale of %d lines (limit 1 ms)\n", promotions, lines);
    measure("thresholds by category", lines, promotions, false);
    measure("and one store-wide threshold", lines, promotions, true);
    return 0;
}
