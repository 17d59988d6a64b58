/*
 * Writes the rows of an imported file into hyxx and logs their balances and points in the history
 * tables. memberImportTable() describes the fields, with memberCellValue() to convert a cell and
 * memberWriter() to make the writer. The constructor builds one INSERT and one UPDATE from the
 * file's fields; write() picks between them by whether the card is stored, and record() logs what
 * changed. finish() comes last, when the czxf rows are in. Values stay in the order of the fields,
 * since the placeholders follow it.
 */
#include "members/member_import.h"

#include "core/clock.h"
#include "core/decimal.h"
#include "core/texts.h"
#include "members/member_list.h"
#include "members/member_register.h"
#include "store/prepared_query.h"

namespace lb {
namespace {

// Dates a new member takes when the file gives none.
const QStringList kDefaultedDates = {QStringLiteral("jrrq"), QStringLiteral("dqrq")};

std::unique_ptr<TableWriter> memberWriter(const QStringList &fields, ExistingRows existing)
{
    return std::make_unique<MemberImport>(fields, existing);
}

ImportTable members()
{
    return {QStringLiteral("会员"),
            QStringLiteral("hyxx"),
            QStringLiteral("id"),
            withHeadings(importFields(memberListColumns(), {{QStringLiteral("jrrq"), QStringLiteral("入会日期"), {}, {}},
                                                            {QStringLiteral("jf"), QStringLiteral("上次积分"), {}, {}},
                                                            {QStringLiteral("mm"), QStringLiteral("密码"), {}, {}}}),
                         {{QStringLiteral("id"), {QStringLiteral("卡号"), QStringLiteral("会员号")}},
                          {QStringLiteral("mc"), {QStringLiteral("会员姓名"), QStringLiteral("名字")}},
                          {QStringLiteral("dh"),
                           {QStringLiteral("手机"), QStringLiteral("手机号"), QStringLiteral("联系电话")}},
                          {QStringLiteral("zhje"), {QStringLiteral("储值余额"), QStringLiteral("卡内余额")}}}),
            &memberCellValue,
            &memberWriter};
}

} // namespace

const ImportTable &memberImportTable()
{
    static const ImportTable table = members();
    return table;
}

MemberImport::MemberImport(const QStringList &fields, ExistingRows existing)
    : fields_(fields), existing_(existing), summaries_({"czxf"})
{
    // Taken once for the whole import, so its records carry the same day even when it runs past
    // midnight.
    const QDateTime now = Clock::now();
    day_ = dayText(now.date());
    time_ = timeText(now);
    // A date column the file lacks is appended in the order of kDefaultedDates, and write()
    // appends the values in that same order. With the fields id, mc, dqrq the columns become id,
    // mc, dqrq, jrrq.
    QStringList columns = fields;
    for (const QString &date : kDefaultedDates)
        if (!columns.contains(date))
            columns << date;
    const QStringList marks(columns.size(), QStringLiteral("?"));
    QStringList assignments;
    for (const QString &field : fields) {
        // An empty date cell arrives as null, and COALESCE keeps the stored day. An empty password
        // cell arrives as an empty text, which NULLIF turns into null first. Other fields take the
        // cell as it is, so an empty name replaces the stored one.
        if (kDefaultedDates.contains(field))
            assignments << QStringLiteral("%1 = COALESCE(?, %1)").arg(field);
        else if (field == QLatin1String("mm"))
            assignments << QStringLiteral("mm = COALESCE(NULLIF(?, ''), mm)");
        else
            assignments << field + QStringLiteral(" = ?");
    }
    insert_ = QStringLiteral("INSERT INTO hyxx (%1) VALUES (%2)")
                  .arg(columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    update_ = QStringLiteral("UPDATE hyxx SET %1 WHERE id = ?").arg(assignments.join(QStringLiteral(", ")));
}

QVariant MemberImport::valueOf(const QList<QVariant> &values, const char *field) const
{
    const qsizetype index = fields_.indexOf(QLatin1String(field));
    return index < 0 ? QVariant() : values.at(index);
}

RowFate MemberImport::write(const QList<QVariant> &values)
{
    const QString card = valueOf(values, "id").toString();
    // The stored balance, points, name and phone; a new member has none.
    const QList<QVariant> stored =
        PreparedQuery::run(QStringLiteral("SELECT zhje, ye, mc, dh FROM hyxx WHERE id = ?"), {card})
            .remainingRows()
            .value(0);
    // No row found gives an empty list, which marks a new card. The figures are read before the
    // write because record() needs the old ones.
    const bool exists = !stored.isEmpty();
    if (exists && existing_ == ExistingRows::Skip)
        return RowFate::Skipped;
    if (exists) {
        // The values fill the assignments in field order; the card comes last, for the WHERE.
        PreparedQuery::run(update_, values + QList<QVariant>{card});
    } else {
        QList<QVariant> row = values;
        for (const QString &date : kDefaultedDates) {
            const qsizetype index = fields_.indexOf(date);
            const QString fallback = date == QLatin1String("jrrq") ? day_ : dayText(kDefaultExpiry);
            if (index < 0)
                row << fallback;
            else if (row[index].isNull())
                row[index] = fallback;
        }
        PreparedQuery::run(insert_, row);
    }
    record(card, values, stored);
    return exists ? RowFate::Updated : RowFate::Added;
}

// The change of balance and points the row brings, each as the record a person finds
// in the member's history.
void MemberImport::record(const QString &card, const QList<QVariant> &values, const QList<QVariant> &stored) const
{
    // The history rows take name and phone from the file when it has these fields, otherwise from
    // places 2 and 3 of the SELECT in write().
    const QVariant name = fields_.contains(QLatin1String("mc")) ? valueOf(values, "mc") : stored.value(2);
    const QVariant phone = fields_.contains(QLatin1String("dh")) ? valueOf(values, "dh") : stored.value(3);
    if (fields_.contains(QLatin1String("zhje"))) {
        const Decimal balance = Decimal::fromVariant(valueOf(values, "zhje"));
        // Stored 50 and 80 in the file give a credit of 30: je 30, ss 0, zs 30, ye 80. A lower
        // figure gives a negative credit; an unchanged one leaves no record.
        const Decimal credit = balance - Decimal::fromVariant(stored.value(0));
        if (!credit.isZero())
            PreparedQuery::run(QStringLiteral("INSERT INTO czxf (hy, hyid, je, ss, zs, ye, rq, crq, czy, hymc, hydh)"
                                              " VALUES (?, ?, ?, 0, ?, ?, ?, ?, ?, ?, ?)"),
                               {card, card, credit.toVariant(), credit.toVariant(), balance.toVariant(), day_, time_,
                                kImportedBy, name, phone});
    }
    if (fields_.contains(QLatin1String("ye"))) {
        // In hyxx and jfdf ye holds points, while in czxf it is the stored balance.
        const Decimal points = Decimal::fromVariant(valueOf(values, "ye"));
        const Decimal change = points - Decimal::fromVariant(stored.value(1));
        if (!change.isZero())
            PreparedQuery::run(QStringLiteral("INSERT INTO jfdf (hyid, hymc, jf, ye, rq, czy) VALUES (?, ?, ?, ?, ?, ?)"),
                               {card, name, change.toVariant(), points.toVariant(), day_, kImportedBy});
    }
}

void MemberImport::finish()
{
    summaries_.addNewRows();
}

} // namespace lb
