/*
 * Keeps the sale in progress in memory in step with the operator's rows in posxssp. Lines arrive
 * either by a whole reload or, after a scan, by reading just the inserted row; both ways end in
 * showTotal, which applies the promotions anew and then publishes the total. Each held line
 * carries its own price and amount beside the charged ones, so promotions are worked out from
 * unchanged figures each time and can be taken off again. The promotion book is cached and read
 * again when a new number is made or bookRead_ has been cleared.
 */
#include "till/sale.h"

#include "core/clock.h"
#include "core/session.h"
#include "core/texts.h"
#include "promotions/promotion_store.h"
#include "store/master_data_notice.h"
#include "store/prepared_query.h"
#include "store/store.h"

namespace lb {

QList<GridColumn> saleGridColumns()
{
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    return {
        {QStringLiteral("spid"), QStringLiteral("商品编号"), 130},
        {QStringLiteral("spmc"), QStringLiteral("商品名称"), 230},
        {QStringLiteral("dj"), QStringLiteral("原价"), 83, right},
        {QStringLiteral("dzl"), QStringLiteral("折扣"), 51, right},
        {QStringLiteral("zje"), QStringLiteral("折后价"), 67, right},
        {QStringLiteral("sl"), QStringLiteral("数量"), 82, right, Footer::Sum},
        {QStringLiteral("zhje"), QStringLiteral("金额"), 84, right, Footer::Sum, Qt::red},
    };
}

Sale::Sale(QObject *parent) : QObject(parent), lines_(saleGridColumns())
{
    // Promotions another till changed take effect at this sale's next change of lines,
    // never under a payment being taken.
    connect(&MasterDataNotice::instance(), &MasterDataNotice::cameDown, this, [this] { bookRead_ = false; });
}

// The clock is read once, so the day counted and the time in the number agree even at midnight.
// The range takes in today's start and leaves out tomorrow's.
void Sale::renumber()
{
    const QDateTime now = Clock::now();
    const QDate today = now.date();
    // A range on the time text keeps the count on the index.
    const qint64 count = Store::scalar(QStringLiteral("SELECT count(*) AS jls FROM posxsd WHERE xsrq >= ? AND xsrq < ?"),
                                       {dayText(today), dayText(today.addDays(1))})
                             .toLongLong();
    number_ = saleNumberText(now, count);
    readPromotionBook();
    emit numberChanged(number_);
}

// The flag is set after the read, so a read that throws leaves it as it was and does not mark a
// stale book as fresh.
void Sale::readPromotionBook()
{
    book_ = PromotionBook(readPromotions());
    bookRead_ = true;
}

void Sale::ensureUnpostedNumber()
{
    if (number_.isEmpty() || Store::scalar(QStringLiteral("SELECT 1 FROM posxsd WHERE id = ?"), {number_}).isValid())
        renumber();
}

namespace {

// The fields are named once, for the statements and the lines alike; the line's own unit
// price and amount are held twice, zje and zhje showing them with promotions.
const QStringList &lineColumns()
{
    // Positions count here: id must stay first and the second zhje last, because addWrittenLine
    // and reloadTotal take them by place. zje and zhje are selected twice on purpose.
    static const QStringList columns{QStringLiteral("id"),   QStringLiteral("xsid"), QStringLiteral("spid"),
                                     QStringLiteral("dj"),   QStringLiteral("sl"),   QStringLiteral("zje"),
                                     QStringLiteral("dzl"),  QStringLiteral("zhje"), QStringLiteral("spmc"),
                                     QStringLiteral("lbid"), QStringLiteral("czy"),  QStringLiteral("cbj"),
                                     QStringLiteral("jf"),   QStringLiteral("zje"),  QStringLiteral("zhje")};
    return columns;
}

// The same 15 places as the columns, with the last two renamed: 13 names are kept, then own_zje
// and own_zhje. Without new names a lookup by field could not tell the own values from the charged
// ones.
const QStringList &lineFields()
{
    static const QStringList fields = QStringList(lineColumns().begin(), lineColumns().end() - 2)
                                      << QString::fromLatin1(kOwnUnitPrice) << QString::fromLatin1(kOwnAmount);
    return fields;
}

} // namespace

void Sale::reload(bool toLastLine)
{
    // Held whole (a sale is short), on a kept statement.
    static const QString sql =
        QStringLiteral("SELECT %1 FROM posxssp WHERE czy = ? ORDER BY id").arg(lineColumns().join(QStringLiteral(", ")));
    // Remembered with the lines, so that addWrittenLine can notice when the operator has changed
    // since.
    linesOperator_ = session().currentOperator;
    lines_.setRecords(lineFields(), PreparedQuery::run(sql, {linesOperator_}).remainingRows(&lineTexts_));
    if (toLastLine)
        lines_.setCurrentRecord(lines_.recordCount() - 1);
    reloadTotal();
}

// Must run straight after the insert on the same connection, since last_insert_rowid gives that
// connection's latest insert, whatever the table.
void Sale::addWrittenLine()
{
    // Only the new row is read: the lines held are those of the store already. A row not
    // of the operator whose lines are held (the operator has changed), or not after the
    // last one held, means the lines held are not what the store has: they are read whole.
    static const QString sql = QStringLiteral("SELECT %1 FROM posxssp WHERE id = last_insert_rowid()")
                                   .arg(lineColumns().join(QStringLiteral(", ")));
    // With 41 as the last id held, a row with id 42 follows and one with id 40 does not. With no
    // lines held, an id above 0 is enough.
    const auto follows = [this](const QList<QVariant> &row) {
        const int last = lines_.recordCount() - 1;
        return row.value(0).toLongLong() > (last < 0 ? 0 : lines_.recordValues(last).value(0).toLongLong())
               && row.value(lineFields().indexOf(QLatin1String("czy"))).toString() == linesOperator_;
    };
    QList<QList<QVariant>> rows;
    if (lines_.fields() == lineFields())
        rows = PreparedQuery::run(sql).remainingRows(&lineTexts_);
    // Taken before the row is moved into the model below, after which it can no longer be read.
    // The own amount is the last value.
    const Decimal amount = rows.size() == 1 ? Decimal::fromVariant(rows.first().constLast()) : Decimal();
    if (rows.size() != 1 || !follows(rows.first()) || !lines_.appendRecord(std::move(rows.first()))) {
        reload(true);
        return;
    }
    ownTotal_ += amount;
    lines_.setCurrentRecord(lines_.recordCount() - 1);
    showTotal();
}

// Starts from an empty result each time, so a promotion no longer met disappears. The result stays
// empty when the book is empty or the model does not hold the own amounts.
void Sale::applyPromotions()
{
    if (!bookRead_)
        readPromotionBook();
    // Remembered because losing the last promotion needs the same refresh as gaining one: the
    // lines must go back to their own values and listeners must hear of it.
    const bool had = anyPromotion();
    promoted_ = PromotedSale();
    if (!book_.isEmpty() && lines_.fields().contains(QLatin1String(kOwnAmount))) {
        const QStringList &fields = lines_.fields();
        const auto at = [&](const char *name) { return int(fields.indexOf(QLatin1String(name))); };
        const int product = at("spid"), category = at("lbid"), quantity = at("sl"), price = at("dj"), rate = at("dzl"),
                  amount = at(kOwnAmount);
        QList<PromotionLine> lines;
        for (int r = 0; r < lines_.recordCount(); ++r) {
            const QList<QVariant> &record = lines_.recordValues(r);
            lines.append({record.value(product).toString(), record.value(category).toInt(),
                          Decimal::fromVariant(record.value(quantity)), Decimal::fromVariant(record.value(price)),
                          Decimal::fromVariant(record.value(rate)), Decimal::fromVariant(record.value(amount))});
        }
        promoted_ = lb::applyPromotions(book_, lines, {Clock::now(), member_.attached, member_.category});
    }
    if (had || anyPromotion()) {
        showLinesAsCharged();
        emit promotionsChanged();
    }
}

// zje and zhje as charged: with the line's promotions, or its own values.
void Sale::showLinesAsCharged()
{
    for (int r = 0; r < lines_.recordCount(); ++r) {
        QVariant unitPrice = lines_.value(r, QString::fromLatin1(kOwnUnitPrice));
        QVariant amount = lines_.value(r, QString::fromLatin1(kOwnAmount));
        // Only a line with a share in a promotion shows a derived price: 10 paid for a quantity of
        // 4 shows 2.5. A zero quantity shows the paid amount itself, which avoids dividing by
        // zero.
        if (r < promoted_.lines.size() && !promoted_.lines[r].shares.isEmpty()) {
            const Decimal paid = promoted_.lines[r].amount;
            const Decimal quantity = lines_.number(r, QStringLiteral("sl"));
            unitPrice = (quantity.isZero() ? paid : RoundUpCents(paid / quantity)).toVariant();
            amount = paid.toVariant();
        }
        for (const auto &[field, value] :
             {std::pair{QStringLiteral("zje"), unitPrice}, std::pair{QStringLiteral("zhje"), amount}})
            if (Decimal::fromVariant(lines_.value(r, field)) != Decimal::fromVariant(value))
                lines_.setValue(r, field, value);
    }
}

// Adds up the own amounts from nothing, where addWrittenLine only adds the new one. Both must
// leave ownTotal_ equal to the sum of the held lines.
void Sale::reloadTotal()
{
    const int amount = int(lineFields().size()) - 1;
    ownTotal_ = Decimal();
    if (lines_.fields() == lineFields())
        for (int r = 0; r < lines_.recordCount(); ++r)
            ownTotal_ += Decimal::fromVariant(lines_.recordValues(r).at(amount));
    showTotal();
}

// Promotions come first, because the choice of total below reads their result.
void Sale::showTotal()
{
    applyPromotions();
    if (anyPromotion())
        setTotalText(promoted_.total.toPlainText());
    else
        setTotalText(lines_.recordCount() == 0 ? QString() : ownTotal_.toPlainText());
}

void Sale::setTotalText(const QString &text)
{
    total_ = text;
    emit totalChanged(total_);
}

// With an empty book the member cannot change what the lines cost, so the total is left alone. The
// signal goes out before the total is worked out.
void Sale::setMember(const SelectedMember &member)
{
    member_ = member;
    emit memberChanged();
    if (!book_.isEmpty())
        reloadTotal(); // members-only promotions and member prices
}

// Only the member is cleared; lines and total are not worked out again here. The next calculation
// sees attached as false and so treats the sale as having no member.
void Sale::releaseMember()
{
    member_.attached = false;
    member_.cardNumber.clear();
    member_.name.clear();
    member_.points.clear();
    member_.balance.clear();
    emit memberChanged();
}

} // namespace lb
