#include "support/shop_store.h"

#include "support/bare_sqlite.h"

#include "core/password_hash.h"
#include "store/schema.h"
#include "store/store.h"
#include "store/summary_build.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLockFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>

#include <array>
#include <cstdio>
#include <stdexcept>

namespace lbbench {
namespace {

// Part of the cache key: a change to what the steps below write must bump it, so that
// stores made by an older generator are not reused.
constexpr int kGeneratorVersion = 2;

constexpr int kWeighedProducts = 999;

const std::array<const char *, 14> kCategoryNames = {"其它", "小食品", "熟食", "日用品", "调料", "饮料", "乳制品",
                                                     "粮油", "糕点",   "烟酒", "冷冻",   "果蔬", "家电", "化工"};

// A fixed hash of a number: the store is the same on every machine and every run.
std::uint64_t mix(std::uint64_t x)
{
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

std::uint64_t mix(std::uint64_t a, std::uint64_t b)
{
    return mix(a * 0x100000001B3ull ^ mix(b));
}

// Digits with the EAN check digit appended (weights 3,1,3,... from the right).
std::string withCheckDigit(std::string digits)
{
    int sum = 0;
    int weight = 3;
    for (auto it = digits.rbegin(); it != digits.rend(); ++it, weight = 4 - weight)
        sum += (*it - '0') * weight;
    digits += char('0' + (10 - sum % 10) % 10);
    return digits;
}

std::string zeroPadded(std::uint64_t value, int width)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%0*llu", width, static_cast<unsigned long long>(value));
    return buffer;
}

std::string formatted(const char *format, auto... values)
{
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, format, values...);
    return buffer;
}

// Past the weighed goods the kinds interleave, so that every size has all of them:
// one in fifty a short in-store code, one in five an EAN-8, the rest EAN-13. Strides
// prime to the powers of ten keep the barcodes distinct and scattered.
std::string productCode(int index)
{
    if (index < kWeighedProducts)
        return std::to_string(index + 1);
    const std::uint64_t j = std::uint64_t(index - kWeighedProducts);
    if (j % 50 == 0)
        return std::to_string(1000 + j / 50);
    if (j % 5 == 1)
        return withCheckDigit("6" + zeroPadded(j * 7919 % 1000000, 6));
    return withCheckDigit("69" + zeroPadded((j * 7919 + 12345) % 10000000000ull, 10));
}

// Money in cents, quantities in hundredths: stored the way the program binds an exact
// value (whole numbers as integers, anything else as the nearest double).
void bindCents(BareStatement &statement, int index, std::int64_t cents)
{
    if (cents % 100 == 0)
        statement.bind(index, cents / 100);
    else
        statement.bind(index, double(cents) / 100.0);
}

// Cents times hundredths: ten-thousandths.
void bindTenThousandths(BareStatement &statement, int index, std::int64_t value)
{
    if (value % 10000 == 0)
        statement.bind(index, value / 10000);
    else
        statement.bind(index, double(value) / 10000.0);
}

std::string timeTextOf(const QDate &day, int secondOfDay)
{
    return formatted("%04d-%02d-%02d %02d:%02d:%02d", day.year(), day.month(), day.day(), secondOfDay / 3600,
                     secondOfDay / 60 % 60, secondOfDay % 60);
}

std::string dayTextOf(const QDate &day)
{
    return formatted("%04d-%02d-%02d", day.year(), day.month(), day.day());
}

struct ShopMember {
    std::string card, name, phone, category;
};

const std::array<const char *, 3> kMemberCategories = {"普通会员", "银卡会员", "金卡会员"};
const std::array<const char *, 3> kMemberCategoryRates = {"0.95", "0.9", "0.85"};

ShopMember shopMember(int index)
{
    static const std::array<const char *, 10> surnames = {"王", "李", "张", "刘", "陈", "杨", "赵", "黄", "周", "吴"};
    static const std::array<const char *, 10> given = {"伟", "芳", "娜", "敏", "静", "丽", "强", "磊", "军", "洋"};
    const std::uint64_t h = mix(index, 7);
    return {"88" + zeroPadded(std::uint64_t(index) + 1, 8),
            std::string(surnames[h % 10]) + given[h / 10 % 10] + given[h / 100 % 10], "13" + zeroPadded(h % 1000000000, 9),
            kMemberCategories[h / 1000 % 3]};
}

// What every table group's step writes with: the connection inside the one transaction.
struct Fill {
    BareDb &db;
    const ShopScale &scale;
};

void fillOperators(Fill &fill)
{
    BareStatement insert(fill.db, "INSERT INTO czy (id, mc, zw, mm) VALUES (?, ?, '收银员', ?)");
    const QString hash = lb::makePasswordHash(QStringLiteral("1234"), lb::HashCost::Minimal);
    const QStringList names = shopOperators();
    for (int i = 0; i < names.size(); ++i)
        insert.run(i + 2, names[i].toStdString(), hash.toStdString());
}

void fillProducts(Fill &fill)
{
    BareStatement insert(fill.db, "INSERT INTO spxx (id, spmc, lbid, dw, ggxh, sccs, sj, cbj, scjj, kc, jf, zk)"
                                  " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    for (int i = 0; i < fill.scale.products; ++i) {
        const ShopProduct p = shopProduct(i);
        const std::uint64_t h = mix(i, 2);
        insert.reset();
        insert.bind(1, p.code).bind(2, p.name).bind(3, p.category);
        insert.bind(4, std::string_view(p.weighed ? "千克" : (h % 3 == 0 ? "瓶" : "个")));
        insert.bind(5, formatted("%dg", int(50 + h % 20 * 50))).bind(6, std::string_view("本地"));
        bindCents(insert, 7, p.priceCents);
        bindCents(insert, 8, p.costCents);
        bindCents(insert, 9, p.costCents);
        insert.bind(10, std::int64_t(h / 7 % 500));
        insert.bind(11, h % 10 != 0 ? 1 : 0).bind(12, h % 20 != 0 ? 1 : 0);
        insert.step();
    }
}

void fillMembers(Fill &fill)
{
    BareStatement category(fill.db, "INSERT INTO hyjbxx (jbid, jbmc, zkl) VALUES (?, ?, ?)");
    for (std::size_t i = 0; i < kMemberCategories.size(); ++i) {
        category.reset();
        category.bind(1, std::string_view(kMemberCategories[i])).bind(2, std::string_view(kMemberCategories[i]));
        category.bind(3, std::stod(kMemberCategoryRates[i]));
        category.step();
    }
    BareStatement insert(fill.db, "INSERT INTO hyxx (id, mc, xb, jb, dh, sr, jrrq, dqrq, zt, ye, jf, zhje, zje, mm)"
                                  " VALUES (?, ?, ?, ?, ?, ?, ?, ?, 1, ?, 0, ?, 0, '')");
    const QDate today = shopNow().date();
    for (int i = 0; i < fill.scale.members; ++i) {
        const ShopMember m = shopMember(i);
        const std::uint64_t h = mix(i, 3);
        const QDate joined = today.addDays(-qint64(h % 1000));
        insert.reset();
        insert.bind(1, m.card).bind(2, m.name).bind(3, std::string_view(h % 2 ? "男" : "女"));
        insert.bind(4, m.category).bind(5, m.phone);
        insert.bind(6, dayTextOf(QDate(1950 + int(h % 55), 1 + int(h / 3 % 12), 1 + int(h / 5 % 28))));
        insert.bind(7, dayTextOf(joined)).bind(8, dayTextOf(joined.addYears(3)));
        insert.bind(9, std::int64_t(h % 5000));
        bindCents(insert, 10, std::int64_t(h / 11 % 100000));
        insert.step();
    }
}

// One operator's takings in the shift running now, for the handover row at its end.
struct ShiftTally {
    std::string start;
    std::int64_t sales = 0, receivedCents = 0, cashCents = 0, cardCents = 0;
    std::int64_t soldHundredths = 0, soldCents = 0, returnedHundredths = 0, returnedCents = 0;
    bool anyReturned = false;
};

// Sales, their lines and the handovers. Sales run through the opening hours of every
// day (08:00 to 22:00; today until shopNow()), in time order, numbered as the till
// numbers them; a handover row closes each morning (15:00) and evening (22:00) shift.
class SalesFill {
public:
    explicit SalesFill(Fill &fill)
        : fill_(fill), line_(fill.db, "INSERT INTO lsxssp (xsid, dj, spid, sl, zje, czy, dzl, zhje, spmc, lbid, cbj, xsrq)"
                                      " VALUES (?, ?, ?, ?, ?, ?, 1, ?, ?, ?, ?, ?)"),
          sale_(fill.db, "INSERT INTO posxsd (id, xsrq, czy, yfje, sfje, yhje, xj, xyk, czk, cbje, zffs, djj, hy, hymc)"
                         " VALUES (?, ?, ?, ?, ?, 0, ?, ?, ?, ?, 2, 0, ?, ?)"),
          handover_(fill.db, "INSERT INTO jbbb (czy, kbdate, jbdate, jybs, jyje, jyxj, jyylk, xsspsl, xsspje,"
                             " thspsl, thspje) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
    {
        for (const QString &name : shopOperators())
            operators_.push_back(name.toStdString());
    }

    void run()
    {
        const QDateTime now = shopNow();
        const QDate firstDay = now.date().addDays(1 - kShopDays);
        const std::int64_t openSeconds = kCloseSecond - kOpenSecond;
        const std::int64_t lastDaySeconds = now.time().msecsSinceStartOfDay() / 1000 - kOpenSecond;
        const std::int64_t totalSeconds = (kShopDays - 1) * openSeconds + lastDaySeconds;
        const std::int64_t sales = fill_.scale.sales;
        int day = -1, countToday = 0;
        bool evening = false;
        for (std::int64_t k = 0; k < sales; ++k) {
            const std::int64_t t = k * totalSeconds / sales;
            const int saleDay = int(t / openSeconds);
            const int second = kOpenSecond + int(t % openSeconds);
            if (saleDay != day) {
                if (day >= 0 && !evening)
                    closeShifts(firstDay.addDays(day), kShiftChangeSecond, 0);
                if (day >= 0)
                    closeShifts(firstDay.addDays(day), kCloseSecond, 2);
                day = saleDay;
                countToday = 0;
                evening = false;
            }
            if (!evening && second >= kShiftChangeSecond) {
                closeShifts(firstDay.addDays(day), kShiftChangeSecond, 0);
                evening = true;
            }
            addSale(k, firstDay.addDays(day), second, ++countToday, evening);
        }
    }

private:
    static constexpr int kOpenSecond = 8 * 3600, kShiftChangeSecond = 15 * 3600, kCloseSecond = 22 * 3600;

    void addSale(std::int64_t k, const QDate &day, int second, int countToday, bool evening)
    {
        const std::uint64_t h = mix(k, 4);
        // Every fifth sale is the all-day operator's; the rest belong to the shift's two.
        const int op = h % 5 == 0 ? 4 : (evening ? 2 : 0) + int(h / 5 % 2);
        const std::string time = timeTextOf(day, second);
        const std::string number = formatted("XS%02d%02d%02d%02d%02d%04d", day.year() % 100, day.month(), day.day(),
                                             second / 3600, second / 60 % 60, countToday);
        const int lines = 1 + int(h / 10 % std::uint64_t(2 * fill_.scale.linesPerSale - 1));
        std::int64_t totalCents = 0, costTenThousandths = 0;
        ShiftTally &tally = tallies_[op];
        if (tally.start.empty())
            tally.start = time;
        for (int n = 0; n < lines; ++n) {
            const std::uint64_t lh = mix(k * 64 + n, 5);
            const ShopProduct p = shopProduct(pickProduct(lh));
            std::int64_t hundredths = 100;
            if (p.weighed)
                hundredths = 20 + std::int64_t(lh / 7 % 280);
            else if (lh / 7 % 100 == 0)
                hundredths = -100; // a returned item
            else if (lh / 7 % 100 < 15)
                hundredths = lh / 700 % 3 == 0 ? 300 : 200;
            // The line amount rounded up to cents, as the till prices it.
            const std::int64_t product = p.priceCents * hundredths;
            const std::int64_t amount = product >= 0 ? (product + 99) / 100 : -(-product / 100);
            line_.reset();
            line_.bind(1, number);
            bindCents(line_, 2, p.priceCents);
            line_.bind(3, p.code);
            bindCents(line_, 4, hundredths);
            bindCents(line_, 5, p.priceCents);
            line_.bind(6, operators_[op]);
            bindCents(line_, 7, amount);
            line_.bind(8, p.name).bind(9, p.category);
            bindCents(line_, 10, p.costCents);
            line_.bind(11, time);
            line_.step();
            totalCents += amount;
            costTenThousandths += hundredths * p.costCents;
            if (hundredths >= 0) {
                tally.soldHundredths += hundredths;
                tally.soldCents += amount;
            } else {
                tally.anyReturned = true;
                tally.returnedHundredths += hundredths;
                tally.returnedCents += amount;
            }
        }

        // Cash rounded up to the next ten yuan, a bank card, or the member's stored value.
        std::int64_t cash = 0, card = 0, stored = 0;
        const bool member = fill_.scale.members > 0 && h / 20 % 5 == 0;
        const int payment = int(h / 100 % 20);
        if (member && payment == 0 && totalCents > 0)
            stored = totalCents;
        else if (payment < 6 && totalCents > 0)
            card = totalCents;
        else
            cash = totalCents > 0 && payment % 2 ? (totalCents + 999) / 1000 * 1000 : totalCents;
        const std::int64_t change = cash > totalCents ? cash - totalCents : 0;
        sale_.reset();
        sale_.bind(1, number).bind(2, time).bind(3, operators_[op]);
        bindCents(sale_, 4, totalCents);
        bindCents(sale_, 5, cash - change + card + stored);
        bindCents(sale_, 6, cash);
        bindCents(sale_, 7, card);
        bindCents(sale_, 8, stored);
        bindTenThousandths(sale_, 9, costTenThousandths);
        if (member) {
            const ShopMember m = shopMember(int(h / 1000 % std::uint64_t(fill_.scale.members)));
            sale_.bind(10, m.card).bind(11, m.name);
        } else {
            sale_.bind(10, std::string_view()).bind(11, std::string_view());
        }
        sale_.step();
        ++tally.sales;
        tally.receivedCents += cash - change + card + stored;
        tally.cashCents += cash;
        tally.cardCents += card;
    }

    // Popular goods sell more: a tenth of the lines are weighed goods, the rest lean
    // towards the first codes.
    int pickProduct(std::uint64_t h) const
    {
        const int weighed = std::min(kWeighedProducts, fill_.scale.products);
        if (h % 10 == 0 || fill_.scale.products <= weighed)
            return int(h / 10 % std::uint64_t(weighed));
        const double u = double(h >> 11) / double(1ull << 53);
        return weighed + int(double(fill_.scale.products - weighed) * u * u);
    }

    // The handover rows of the shift's two operators (first is 0 or 2), whole figures
    // with halves to even as the till stores them.
    void closeShifts(const QDate &day, int second, int first)
    {
        const std::string time = timeTextOf(day, second);
        for (int op = first; op < first + 2; ++op) {
            ShiftTally &t = tallies_[op];
            if (t.sales == 0)
                continue;
            handover_.reset();
            handover_.bind(1, operators_[op]).bind(2, t.start).bind(3, time).bind(4, t.sales);
            handover_.bind(5, wholeHalfEven(t.receivedCents, 100)).bind(6, wholeHalfEven(t.cashCents, 100));
            handover_.bind(7, wholeHalfEven(t.cardCents, 100));
            handover_.bind(8, wholeHalfEven(t.soldHundredths, 100)).bind(9, wholeHalfEven(t.soldCents, 100));
            if (t.anyReturned)
                handover_.bind(10, wholeHalfEven(t.returnedHundredths, 100)).bind(11, wholeHalfEven(t.returnedCents, 100));
            else
                handover_.bindNull(10).bindNull(11);
            handover_.step();
            t = ShiftTally{};
        }
    }

    static std::int64_t wholeHalfEven(std::int64_t value, std::int64_t unit)
    {
        std::int64_t q = value / unit, r = value % unit;
        if (r < 0) {
            --q;
            r += unit;
        }
        if (2 * r > unit || (2 * r == unit && q % 2 != 0))
            ++q;
        return q;
    }

    Fill &fill_;
    BareStatement line_, sale_, handover_;
    std::vector<std::string> operators_;
    std::array<ShiftTally, 5> tallies_;
};

void fillSales(Fill &fill)
{
    SalesFill(fill).run();
}

// One step per group of tables, run in this order inside one transaction. A new group
// adds its function here and bumps kGeneratorVersion.
using FillStep = void (*)(Fill &);
const std::array<std::pair<const char *, FillStep>, 4> kFillSteps = {{
    {"operators", fillOperators},
    {"products", fillProducts},
    {"members", fillMembers},
    {"sales", fillSales},
}};

// Tables and indexes exactly as the program makes them on first start.
void createSchema(const QString &path)
{
    const QString connection = QStringLiteral("shop-store-schema");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(path);
        if (!db.open())
            throw std::runtime_error("cannot create " + path.toStdString());
        const QSqlError error = lb::prepareStore(db);
        db.close();
        if (error.isValid())
            throw std::runtime_error(error.text().toStdString());
    }
    QSqlDatabase::removeDatabase(connection);
}

// The daily summaries built from the rows filled in, as the postings would have kept them:
// the store is current, and no bench pays for an upgrade at its opening.
void buildShopSummaries(const QString &path)
{
    const QString connection = QStringLiteral("shop-store-summaries");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(path);
        if (!db.open())
            throw std::runtime_error("cannot open " + path.toStdString());
        QSqlQuery(db).exec(QStringLiteral("BEGIN"));
        const QSqlError error = lb::buildSummaries(db);
        QSqlQuery(db).exec(error.isValid() ? QStringLiteral("ROLLBACK") : QStringLiteral("COMMIT"));
        db.close();
        if (error.isValid())
            throw std::runtime_error(error.text().toStdString());
    }
    QSqlDatabase::removeDatabase(connection);
}

// The program's tables and indexes in a few letters: a store made under another schema
// is not reused.
QString schemaFingerprint(const QString &folder)
{
    const QString path = folder + QStringLiteral("/schema-%1.db").arg(QCoreApplication::applicationPid());
    QFile::remove(path);
    createSchema(path);
    QByteArray schema;
    {
        BareDb db(path.toStdString());
        BareStatement statement(db, "SELECT sql FROM sqlite_master WHERE sql IS NOT NULL ORDER BY name");
        for (bool row = statement.run(); row; row = statement.step())
            schema += QByteArray(statement.textAt(0).data(), qsizetype(statement.textAt(0).size())) + '\n';
    }
    for (const char *suffix : {"", "-wal", "-shm"})
        QFile::remove(path + QLatin1String(suffix));
    return QString::fromLatin1(QCryptographicHash::hash(schema, QCryptographicHash::Sha1).toHex().left(8));
}

void generate(const ShopScale &scale, const QString &path)
{
    QFile::remove(path);
    createSchema(path);
    {
        BareDb db(path.toStdString());
        // A half-made file is never renamed into place, so no journal is needed while filling.
        db.exec("PRAGMA journal_mode=OFF");
        db.exec("PRAGMA synchronous=OFF");
        db.exec("PRAGMA cache_size=-1000000");
        db.exec("BEGIN");
        Fill fill{db, scale};
        for (const auto &[name, step] : kFillSteps) {
            QElapsedTimer timer;
            timer.start();
            step(fill);
            std::fprintf(stderr, "  %s: %.1f s\n", name, double(timer.elapsed()) / 1000.0);
        }
        db.exec("COMMIT");
        db.exec("PRAGMA journal_mode=WAL");
    }
    QElapsedTimer timer;
    timer.start();
    buildShopSummaries(path);
    std::fprintf(stderr, "  summaries: %.1f s\n", double(timer.elapsed()) / 1000.0);
    // The running shift records, built from the rows above as the program's opening
    // builds them for a store made before them.
    timer.restart();
    if (const QString error = lb::Store::open(path); !error.isEmpty())
        throw std::runtime_error(error.toStdString());
    lb::Store::close();
    std::fprintf(stderr, "  shift records: %.1f s\n", double(timer.elapsed()) / 1000.0);
}

} // namespace

ShopScale ShopScale::forProducts(int products)
{
    ShopScale scale;
    scale.products = products;
    scale.sales = products;
    scale.members = std::max(1, products / 100);
    return scale;
}

QDateTime shopNow()
{
    return QDateTime(QDate(2026, 6, 1), QTime(14, 0));
}

QStringList shopOperators()
{
    return {QStringLiteral("早班甲"), QStringLiteral("早班乙"), QStringLiteral("晚班甲"), QStringLiteral("晚班乙"),
            QStringLiteral("全天丙")};
}

QString morningOperator()
{
    return shopOperators().at(0);
}

QString neverHandedOver()
{
    return shopOperators().at(4);
}

ShopProduct shopProduct(int index)
{
    const std::uint64_t h = mix(index, 1);
    ShopProduct p;
    p.weighed = index < kWeighedProducts;
    p.category = p.weighed ? (h % 2 ? 12 : 3) : 1 + int(h % 14);
    p.code = productCode(index);
    p.priceCents = p.weighed ? 200 + std::int64_t(h / 16 % 7800) : 100 + std::int64_t(h / 16 % 9900);
    if (h / 160000 % 4 == 0)
        p.priceCents -= p.priceCents % 50; // many prices end in .00 or .50
    p.costCents = p.priceCents * 7 / 10;
    if (!p.weighed && index % 1000 == 500)
        p.name = "商品"; // still waiting for its name from the catalogue server
    else
        p.name = formatted("%s%s%d号", p.weighed ? "散装" : "", kCategoryNames[p.category - 1], index);
    return p;
}

QString shopCacheFolder()
{
    const QByteArray configured = qgetenv("LBPOS_BENCH_CACHE");
    if (!configured.isEmpty())
        return QString::fromLocal8Bit(configured);
    return QDir::homePath() + QStringLiteral("/.cache/lbpos-bench");
}

QString shopStorePath(const ShopScale &scale)
{
    const QString folder = shopCacheFolder();
    if (!QDir().mkpath(folder))
        throw std::runtime_error("cannot make " + folder.toStdString());
    const QString size = QStringLiteral("shop-%1p-%2s-%3l-%4m-")
                             .arg(scale.products)
                             .arg(scale.sales)
                             .arg(scale.linesPerSale)
                             .arg(scale.members);
    const QString name = size + QStringLiteral("v%1-%2").arg(kGeneratorVersion).arg(schemaFingerprint(folder));
    const QString base = folder + u'/' + name;
    const QString path = base + QStringLiteral(".db");
    // Benches of several worktrees may ask for the same store at once: one makes it.
    QLockFile lock(base + QStringLiteral(".lock"));
    lock.setStaleLockTime(0);
    if (!lock.lock())
        throw std::runtime_error("cannot lock " + base.toStdString());
    if (!QFile::exists(path)) {
        std::fprintf(stderr, "generating %s (%d products, %d sales)\n", qPrintable(path), scale.products, scale.sales);
        QElapsedTimer timer;
        timer.start();
        const QString partial = base + QStringLiteral(".partial.db");
        generate(scale, partial);
        if (!QFile::rename(partial, path))
            throw std::runtime_error("cannot rename " + partial.toStdString());
        // A store of this size from another generator or schema will not be used again.
        const QDir cache(folder);
        for (const QString &old : cache.entryList({size + QStringLiteral("*.db")}, QDir::Files))
            if (old != name + QStringLiteral(".db") && !old.endsWith(QStringLiteral(".partial.db")))
                QFile::remove(cache.filePath(old));
        std::fprintf(stderr, "generated in %.1f s\n", double(timer.elapsed()) / 1000.0);
    }
    return path;
}

void copyShopStore(const ShopScale &scale, const QString &destination)
{
    const QString source = shopStorePath(scale);
    QDir().mkpath(QFileInfo(destination).absolutePath());
    for (const char *suffix : {"", "-wal", "-shm"})
        QFile::remove(destination + QLatin1String(suffix));
    if (!QFile::copy(source, destination))
        throw std::runtime_error("cannot copy " + source.toStdString() + " to " + destination.toStdString());
    QFile::setPermissions(destination, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

} // namespace lbbench
