/*
 * Holds the rules by which member data enters hyxx from the add box, the edit panel and a file.
 * Typed texts and file cells are trimmed, checked and turned into stored values by small helpers
 * before a statement runs. addMember() returns a refusal as text, empty for success, while
 * saveMemberEdit() and memberCellValue() throw ActionError for theirs. memberDate() goes the other
 * way and reads a stored day back.
 */
#include "members/member_register.h"

#include "core/action_error.h"
#include "core/clock.h"
#include "core/decimal.h"
#include "core/password_hash.h"
#include "core/texts.h"
#include "core/typed_figure.h"
#include "store/store.h"

namespace lb {
namespace {

const QString kCardTaken = QStringLiteral("您输入的会员卡号已经存在，请重新输入！");
const QString kCardOrPassword = QStringLiteral("卡号不能为空，两次输入的密码必须相同！");
const QString kPointsNotNumber = QStringLiteral("积分必须是数字！");

// A member's category must be one the shop has: the till finds a member through it.
QString missingCategory(const QString &category)
{
    // An empty result means that the category exists; callers refuse on any other.
    if (Store::scalar(QStringLiteral("SELECT 1 FROM hyjbxx WHERE jbid = ?"), {category}).isValid())
        return {};
    return QStringLiteral("会员类别“%1”不存在，请先在“设置”中增加该类别。").arg(category);
}

bool cardTaken(const QString &card)
{
    return Store::scalar(QStringLiteral("SELECT 1 FROM hyxx WHERE id = ?"), {card}).isValid();
}

// No password is stored as the empty text, which only an empty entry matches.
QString passwordValue(const QString &trimmed)
{
    // This is an empty string but not a null one, so '' is bound and not NULL.
    return trimmed.isEmpty() ? QString(QLatin1String("")) : makePasswordHash(trimmed);
}

// A day of the member row; no date is stored as none, not as a made-up day.
QVariant dayValue(const QDate &day)
{
    return day.isValid() ? QVariant(dayText(day)) : QVariant();
}

// A date cell: the day "YYYY-MM-DD" (a time text's first ten characters, or with "/"
// and single digits as spreadsheets write it); none for an empty cell.
QVariant dateCellValue(const QString &text, const char *refusal)
{
    // The import replaces this null by a default entry or expiry date, or keeps the stored one
    // when it updates.
    if (text.isEmpty())
        return {};
    // Ten characters cut the time off "2024-01-31 12:00". Of "2024/1/5 0:00" they leave "2024/1/5
    // 0", so the part before the space is taken as well: "2024-1-5", which the second format reads
    // as 2024-01-05.
    QString day = text.left(10);
    day.replace(u'/', u'-');
    for (const char *format : {"yyyy-MM-dd", "yyyy-M-d"}) {
        const QDate date = QDate::fromString(day.section(u' ', 0, 0), QLatin1String(format));
        if (date.isValid())
            return dayText(date);
    }
    throw ActionError(QString::fromUtf8(refusal));
}

QVariant amountCellValue(const QString &text, const char *notNumber)
{
    // An empty cell counts as zero; a text that is no number gives no value and is refused below.
    const std::optional<Decimal> amount = text.isEmpty() ? Decimal() : parseTypedFigure(text, Figure::Amount);
    if (!amount)
        throw ActionError(QString::fromUtf8(notNumber));
    return amount->toVariant();
}

} // namespace

std::optional<Decimal> memberPoints(const QString &text)
{
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? Decimal() : parseTypedFigure(trimmed, Figure::Points);
}

QVariant memberCellValue(const QString &field, const QString &cell)
{
    // Name, sex, category and phone match none of the cases and are taken as trimmed text by the
    // last line.
    const QString text = cell.trimmed();
    if (field == QLatin1String("id")) {
        if (text.isEmpty())
            throw ActionError(QStringLiteral("会员卡号不能为空！"));
        return text;
    }
    if (field == QLatin1String("sr"))
        return dateCellValue(text, "生日必须是日期（如2024-01-31）！");
    if (field == QLatin1String("jrrq"))
        return dateCellValue(text, "入会日期必须是日期（如2024-01-31）！");
    if (field == QLatin1String("dqrq"))
        return dateCellValue(text, "期限必须是日期（如2099-10-10）！");
    if (field == QLatin1String("ye") || field == QLatin1String("jf")) {
        const std::optional<Decimal> points = memberPoints(text);
        if (!points)
            throw ActionError(kPointsNotNumber);
        return points->toVariant();
    }
    if (field == QLatin1String("zhje"))
        return amountCellValue(text, "余额必须是数字！");
    if (field == QLatin1String("zje"))
        return amountCellValue(text, "总消费必须是数字！");
    if (field == QLatin1String("zt")) {
        // An empty cell makes the member active.
        if (text.isEmpty() || text == QLatin1String("1"))
            return 1;
        if (text == QLatin1String("0"))
            return 0;
        throw ActionError(QStringLiteral("状态必须是1（正常）或0（停用）！"));
    }
    if (field == QLatin1String("mm"))
        return passwordValue(text);
    return text;
}

QString addMember(const NewMemberInput &in)
{
    const QString card = in.card.trimmed();
    const QString password = in.password.trimmed();
    if (cardTaken(card))
        return kCardTaken;
    if (card.isEmpty() || password != in.confirmation.trimmed())
        return kCardOrPassword;
    const std::optional<Decimal> points = memberPoints(in.points);
    if (!points)
        return kPointsNotNumber;
    if (const QString refusal = missingCategory(in.category); !refusal.isEmpty())
        return refusal;

    // Hashed before the transaction opens, so that this work does not lengthen it.
    const QString hash = passwordValue(password);
    Transaction transaction;
    // Checked again inside the transaction: the card may have been taken meanwhile.
    if (cardTaken(card))
        return kCardTaken;
    // zt 1 and zhje 0 are fixed in the statement, so ten values are bound for twelve columns; keep
    // both lists in step. Stored value comes in later by a top-up, which records it.
    Store::run(QStringLiteral("INSERT INTO hyxx (id, mc, xb, jb, dh, sr, jrrq, dqrq, zt, ye, zhje, mm)"
                              " VALUES (?, ?, ?, ?, ?, ?, ?, ?, 1, ?, 0, ?)"),
               {card, in.name.trimmed(), in.sex, in.category, in.phone.trimmed(), dayValue(in.birthday),
                dayText(Clock::now().date()), dayText(in.expiry), points->toVariant(), hash});
    transaction.commit();
    return {};
}

void saveMemberEdit(const MemberEdit &edit)
{
    if (const QString refusal = missingCategory(edit.category); !refusal.isEmpty())
        throw ActionError(refusal);
    // A password of blanks counts as none typed: mm is then left out of the statement and the
    // stored hash stays.
    const QString password = edit.newPassword.trimmed();
    const QString fields = QStringLiteral("UPDATE hyxx SET mc = ?, xb = ?, dh = ?, jb = ?, sr = ?, dqrq = ?");
    if (password.isEmpty()) {
        Store::run(fields + QStringLiteral(" WHERE id = ?"),
                   {edit.name.trimmed(), edit.sex, edit.phone.trimmed(), edit.category, dayValue(edit.birthday),
                    dayText(edit.expiry), edit.card});
    } else {
        Store::run(fields + QStringLiteral(", mm = ? WHERE id = ?"),
                   {edit.name.trimmed(), edit.sex, edit.phone.trimmed(), edit.category, dayValue(edit.birthday),
                    dayText(edit.expiry), makePasswordHash(password), edit.card});
    }
}

void switchMemberState(const QString &card)
{
    // Worked out from the stored state, since the list on screen may be older. A state other than
    // 1, even NULL, becomes 1.
    Store::run(QStringLiteral("UPDATE hyxx SET zt = CASE WHEN zt = 1 THEN 0 ELSE 1 END WHERE id = ?"), {card});
}

void deleteMember(const QString &card)
{
    Store::run(QStringLiteral("DELETE FROM hyxx WHERE id = ?"), {card});
}

QStringList memberCategoryNames()
{
    // Repeated names are dropped in the loop, each keeping its first place: A, B, A gives A, B.
    QSqlQuery q = Store::run(QStringLiteral("SELECT jbid FROM hyjbxx ORDER BY rowid"));
    QStringList names;
    while (Store::next(q)) {
        const QString name = q.value(0).toString();
        if (!names.contains(name))
            names << name;
    }
    return names;
}

QDate memberDate(const QVariant &stored, const QDate &fallback)
{
    // A time after the day is ignored: "2024-01-31 08:00" gives 2024-01-31. NULL or an empty text
    // makes no valid date and gives the fallback.
    const QDate date = QDate::fromString(stored.toString().left(10), QStringLiteral("yyyy-MM-dd"));
    return date.isValid() ? date : fallback;
}

} // namespace lb
