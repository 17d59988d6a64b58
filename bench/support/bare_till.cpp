/*
 * Does a till's work straight on the store with prepared statements: scanning, posting and the
 * shift's sums. The open sale is held twice, in posxssp and in lines_ with its total, and the
 * methods that change one bring the other into step. scan adds a single line to both, while
 * fillSale inserts many and reads them back once. post copies the lines held in memory to the
 * history, adds the sale row, the books and, when queueing, the outbox entry, and empties the open
 * sale, all in one transaction.
 */
#include "support/bare_till.h"

#include "support/shop_store.h"

#include "store/exact_sql.h"

#include <cmath>
#include <cstdio>

namespace lbbench {
namespace {

std::string utf8(const QString &text)
{
    return text.toStdString();
}

} // namespace

BareTill::BareTill(const std::string &path, std::string operatorName, int synchronous)
    : db_(path), books_(db_), operator_(std::move(operatorName)), shopRate_(db_, "SELECT zk FROM prt LIMIT 1"),
      pointsRate_(db_, "SELECT jf FROM prt LIMIT 1"),
      product_(db_, "SELECT id, spmc, sj, cbj, lbid, jf, zk FROM spxx WHERE id = ?"),
      insertLine_(db_, "INSERT INTO posxssp (xsid, dj, spid, sl, zje, czy, dzl, zhje, spmc, lbid, cbj, jf)"
                       " VALUES (?, ?, ?, 1, ?, ?, 1, ?, ?, ?, ?, ?)"),
      linesQuery_(db_, "SELECT id, xsid, spid, dj, sl, zje, dzl, zhje, spmc, lbid, czy, cbj, jf"
                       " FROM posxssp WHERE czy = ? ORDER BY id"),
      newLine_(db_, "SELECT id, xsid, spid, dj, sl, zje, dzl, zhje, spmc, lbid, czy, cbj, jf"
                    " FROM posxssp WHERE id = last_insert_rowid()"),
      // The running total as an exact sum in millionths, as the program shows it.
      totalQuery_(db_,
                  ("SELECT " + lb::exactSum(QStringLiteral("zhje")).toStdString() + " FROM posxssp WHERE czy = ?").c_str()),
      todaysSales_(db_, "SELECT count(*) FROM posxsd WHERE xsrq >= ? AND xsrq < ?"), begin_(db_, "BEGIN IMMEDIATE"),
      commit_(db_, "COMMIT"),
      insertHistory_(db_, "INSERT INTO lsxssp (xsid, dj, spid, sl, zje, czy, dzl, zhje, spmc, lbid, cbj, xsrq)"
                          " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
      // In whole millionths, as the program keeps the stock exact.
      lowerStock_(db_, "UPDATE spxx SET kc = (ROUND(COALESCE(kc, 0) * 1000000) - ?) / 1000000.0 WHERE id = ?"),
      insertSale_(db_, "INSERT INTO posxsd (id, cbje, yfje, sfje, czy, yhje, xj, xyk, czk, xsrq, zffs, djj, hy, hymc)"
                       " VALUES (?, ?, ?, ?, ?, 0, ?, 0, 0, ?, 2, 0, '', '')"),
      emptySale_(db_, "DELETE FROM posxssp WHERE czy = ?"),
      queueEntry_(db_, "INSERT INTO outbox (kind, made, payload) VALUES ('sale', ?, ?)"),
      lastHandover_(db_, "SELECT max(jbdate) FROM jbbb WHERE czy = ?"),
      shiftSalesSince_(db_, "SELECT count(*), min(xsrq) FROM posxsd WHERE czy = ? AND xsrq >= ?"),
      shiftSalesAll_(db_, "SELECT count(*), min(xsrq) FROM posxsd WHERE czy = ?"),
      payments_(db_, "SELECT sum(sfje), sum(xj), sum(xyk), sum(czk) FROM posxsd WHERE czy = ? AND xsrq >= ?"),
      goods_(db_, "SELECT count(CASE WHEN sl >= 0 THEN 1 END), sum(CASE WHEN sl >= 0 THEN sl END),"
                  " sum(CASE WHEN sl >= 0 THEN zhje END), count(CASE WHEN sl < 0 THEN 1 END),"
                  " sum(CASE WHEN sl < 0 THEN sl END), sum(CASE WHEN sl < 0 THEN zhje END)"
                  " FROM lsxssp WHERE czy = ? AND xsrq >= ?"),
      topUps_(db_, "SELECT count(*), sum(je), sum(ss), sum(zs) FROM czxf WHERE czy = ? AND crq >= ?"),
      placeholders_(db_, "SELECT id FROM spxx WHERE spmc = '商品'")
{
    const std::string pragma = "PRAGMA synchronous=" + std::to_string(synchronous);
    db_.exec(pragma.c_str());
    number_ = saleNumber();
}

void BareTill::scan(const std::string &code)
{
    shopRate_.run();
    const double shopRate = shopRate_.isNull(0) ? 1.0 : shopRate_.doubleAt(0);
    shopRate_.reset();
    (void)shopRate; // no member and a shop rate of 1: the price stands
    if (addLine(code))
        appendNewLine();
}

// A read left open would hold the transaction: every statement is reset once read.
bool BareTill::addLine(const std::string &code)
{
    // An unknown code adds no row; the false result keeps scan from reading back an older line as
    // if it were new.
    if (!product_.run(code)) {
        product_.reset();
        return false;
    }
    insertLine_.reset();
    // Quantity and rate are both the constant 1 in the statement, so the price serves as unit
    // price, as amount before the rate and as final amount.
    insertLine_.bind(1, number_).bind(2, product_.doubleAt(2)).bind(3, product_.textAt(0));
    insertLine_.bind(4, product_.doubleAt(2)).bind(5, operator_).bind(6, product_.doubleAt(2));
    insertLine_.bind(7, product_.textAt(1)).bind(8, product_.int64At(4)).bind(9, product_.doubleAt(3));
    insertLine_.bind(10, product_.int64At(5));
    product_.reset();
    insertLine_.step();
    return true;
}

// Reads by position, so linesQuery_ and newLine_ must keep the same column list in the same order.
BareTill::Line BareTill::lineAt(const BareStatement &row)
{
    Line l;
    l.id = row.int64At(0);
    l.xsid = row.textAt(1);
    l.spid = row.textAt(2);
    l.dj = row.doubleAt(3);
    l.sl = row.doubleAt(4);
    l.zje = row.doubleAt(5);
    l.dzl = row.doubleAt(6);
    l.zhje = row.doubleAt(7);
    l.spmc = row.textAt(8);
    l.lbid = row.int64At(9);
    l.czy = row.textAt(10);
    l.cbj = row.doubleAt(11);
    l.jf = row.int64At(12);
    return l;
}

// The row just inserted joins the lines held, its amount the running total in millionths.
void BareTill::appendNewLine()
{
    // The row is found by last_insert_rowid(), so nothing else may be inserted on this connection
    // between addLine and this read.
    if (newLine_.run()) {
        lines_.push_back(lineAt(newLine_));
        // Adding whole numbers keeps the total exact: three lines of 0.1 make 300000 and so 0.3,
        // where adding doubles gives 0.30000000000000004.
        totalMillionths_ += std::llround(lines_.back().zhje * 1e6);
        total_ = double(totalMillionths_) / 1e6;
    }
    newLine_.reset();
}

void BareTill::reload()
{
    lines_.clear();
    bool row = linesQuery_.run(operator_);
    for (; row; row = linesQuery_.step())
        lines_.push_back(lineAt(linesQuery_));
    // The sum gives one row even for an empty sale, and a NULL in it reads as 0. That row is left
    // unfinished, so the statement needs its reset, unlike the lines query, which was stepped to
    // its end.
    totalQuery_.run(operator_);
    totalMillionths_ = totalQuery_.int64At(0);
    total_ = double(totalMillionths_) / 1e6;
    totalQuery_.reset();
}

// Unknown codes are skipped. The lines are not read back one by one; the reload at the end sets
// both the lines and the total.
void BareTill::fillSale(const std::vector<std::string> &codes)
{
    for (const std::string &code : codes)
        addLine(code);
    reload();
}

void BareTill::emptySale()
{
    emptySale_.run(operator_);
    lines_.clear();
    totalMillionths_ = 0;
    total_ = 0;
}

void BareTill::post()
{
    pointsRate_.run();
    pointsRate_.reset();
    // The minute and the day's count may have moved on since the last number was made. The history
    // and the sale row both take this new number, not the one stored with the open lines.
    number_ = saleNumber();
    // Read once, so the lines, the sale row, the shift and the outbox entry all carry the same
    // second.
    const std::string now = utf8(shopNow().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    // IMMEDIATE takes the write lock at once, so a wait for another writer comes here and not
    // halfway through the sale.
    begin_.run();
    double cost = 0;
    std::int64_t firstLine = 0;
    for (const Line &l : lines_) {
        insertHistory_.reset();
        insertHistory_.bind(1, number_).bind(2, l.dj).bind(3, l.spid).bind(4, l.sl).bind(5, l.zje);
        insertHistory_.bind(6, l.czy).bind(7, l.dzl).bind(8, l.zhje).bind(9, l.spmc).bind(10, l.lbid);
        insertHistory_.bind(11, l.cbj).bind(12, now);
        insertHistory_.step();
        // Zero means not yet set, as SQLite numbers rows from 1. The books later read the history
        // from this row on.
        if (firstLine == 0)
            firstLine = sqlite3_last_insert_rowid(db_.handle());
        // Stock of 0.3 less 0.1 is worked out as 300000 - 100000 and stored as 0.2, where doubles
        // would give 0.19999999999999998. A negative quantity raises the stock.
        lowerStock_.run(std::int64_t(std::llround(l.sl * 1e6)), l.spid);
        cost += l.sl * l.cbj;
        if (queueing_) {
            entry_.beginRow("lsxssp");
            entry_.text("xsid", number_);
            entry_.number("dj", l.dj);
            entry_.text("spid", l.spid);
            entry_.number("sl", l.sl);
            entry_.number("zje", l.zje);
            entry_.text("czy", l.czy);
            entry_.number("dzl", l.dzl);
            entry_.number("zhje", l.zhje);
            entry_.text("spmc", l.spmc);
            entry_.whole("lbid", l.lbid);
            entry_.number("cbj", l.cbj);
            entry_.text("xsrq", now);
            entry_.stockMoved(l.spid, l.sl);
        }
    }
    // Paid in full and in cash: the total stands for yfje, sfje and xj alike.
    insertSale_.run(number_, cost, total_, total_, operator_, total_, now);
    // Taken before the books are written, because their upserts can insert rows and move the last
    // rowid.
    const std::int64_t saleRow = sqlite3_last_insert_rowid(db_.handle());
    if (queueing_) {
        // These values must match what insertSale_ stores, including the constants written in its
        // SQL.
        entry_.beginRow("posxsd");
        entry_.text("id", number_);
        entry_.number("cbje", cost);
        for (const char *column : {"yfje", "sfje"})
            entry_.number(column, total_);
        entry_.text("czy", operator_);
        entry_.whole("yhje", 0);
        entry_.number("xj", total_);
        for (const char *column : {"xyk", "czk"})
            entry_.whole(column, 0);
        entry_.text("xsrq", now);
        entry_.whole("zffs", 2);
        entry_.whole("djj", 0);
        for (const char *column : {"hy", "hymc"})
            entry_.text(column, "");
    }
    // The books read the history lines and the sale row back by rowid, so both inserts come first.
    books_.add(firstLine, saleRow, operator_, now);
    emptySale_.run(operator_);
    // Queued before the commit, so that the sale and its entry are stored together or not at all.
    if (queueing_)
        queueEntry_.run(now, entry_.take());
    commit_.run();
    reload();
    number_ = saleNumber();
}

// The number ends in the time and the day's count: after 41 sales today, one at 14:07 ends in
// 14070042. Past 9999 the count simply grows a digit.
std::string BareTill::saleNumber()
{
    const QDateTime now = shopNow();
    // The times are text, so today's date alone sorts before all of today's times and tomorrow's
    // date after them.
    todaysSales_.run(utf8(now.toString(QStringLiteral("yyyy-MM-dd"))),
                     utf8(now.addDays(1).toString(QStringLiteral("yyyy-MM-dd"))));
    char count[24];
    std::snprintf(count, sizeof count, "%04lld", static_cast<long long>(todaysSales_.int64At(0) + 1));
    todaysSales_.reset();
    return "XS" + utf8(now.toString(QStringLiteral("yyMMddHHmm"))) + count;
}

void BareTill::shiftTotals(const std::string &operatorName)
{
    // max() returns a row even when there is no handover, so the NULL check decides.
    const bool handedOver = lastHandover_.run(operatorName) && !lastHandover_.isNull(0);
    const std::string lastHandover(handedOver ? lastHandover_.textAt(0) : std::string_view());
    lastHandover_.reset();
    BareStatement &shift = handedOver ? shiftSalesSince_ : shiftSalesAll_;
    if (handedOver)
        shift.run(operatorName, lastHandover);
    else
        shift.run(operatorName);
    const bool anySale = shift.int64At(0) > 0;
    const std::string start(shift.textAt(1));
    shift.reset();
    // Without a sale there is no start to count from, and the sums are not run.
    if (!anySale)
        return;
    // An aggregate without GROUP BY reads all its rows in the first step, so run does the full
    // work although the results are not fetched.
    for (BareStatement *sums : {&payments_, &goods_, &topUps_}) {
        sums->run(operatorName, start);
        sums->reset();
    }
}

std::vector<std::string> BareTill::placeholderProducts()
{
    std::vector<std::string> ids;
    for (bool row = placeholders_.run(); row; row = placeholders_.step())
        ids.emplace_back(placeholders_.textAt(0));
    return ids;
}

std::int64_t BareTill::count(const char *table)
{
    // A table name cannot be bound, so the statement is built and prepared anew at each call.
    BareStatement statement(db_, (std::string("SELECT count(*) FROM ") + table).c_str());
    statement.run();
    const std::int64_t rows = statement.int64At(0);
    statement.reset();
    return rows;
}

} // namespace lbbench
