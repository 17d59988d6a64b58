/*
 * Turns promotions into spreadsheet rows, and typed cells back into promotions. On the way out,
 * promotionSheetRows writes its values in the order of promotionSheetFields, which also gives the
 * captions. On the way in, promotionCellValue trims a cell and picks a parser by field name; the
 * parser returns a QVariant or throws ActionError with the text for the user. promotionFromSheet
 * then lays those values over a starting promotion. Both import steps must agree on what a
 * QVariant holds: enums travel as int, amounts as text, and null means no time, a new id or a flag
 * left alone.
 */
#include "promotions/promotion_sheet.h"

#include "core/action_error.h"
#include "core/code_text.h"
#include "core/decimal.h"
#include "import/import_table.h"
#include "promotions/promotion_rules.h"

#include <QRegularExpression>
#include <array>

namespace lb {

namespace {

// The position gives the weekday: index 0 is Monday, day 1, and index 6 is Sunday, day 7. Export
// and import both rely on this order.
const QString kWeekdayNames = QStringLiteral("一二三四五六日");

const std::array<std::pair<PromotionCoverage, const char *>, 3> kCoverageNames{{
    {PromotionCoverage::Products, "指定商品"},
    {PromotionCoverage::Category, "类别"},
    {PromotionCoverage::All, "全部商品"},
}};

QString yesNo(bool value)
{
    return value ? QStringLiteral("是") : QStringLiteral("否");
}

// Bit n of the mask stands for day n, Monday being 1 and Sunday 7; bit 0 is unused. A mask of 42
// is 2 + 8 + 32, so days 1, 3 and 5, and gives 一三五.
QString weekdaysText(int weekdays)
{
    // Zero means no limit on weekdays rather than no day at all, so it gets a word of its own
    // instead of an empty cell.
    if (weekdays == 0)
        return QStringLiteral("每天");
    QString text;
    for (int day = 1; day <= 7; ++day)
        if (weekdays & (1 << day))
            text += kWeekdayNames[day - 1];
    return text;
}

QString coverageName(PromotionCoverage coverage)
{
    for (const auto &[c, name] : kCoverageNames)
        if (c == coverage)
            return QString::fromUtf8(name);
    return {};
}

QString timeText(const std::optional<QTime> &time)
{
    return time ? time->toString(u"HH:mm") : QString();
}

// A text a spreadsheet would take for a formula, or one that breaks a line: never a name.
QVariant plainText(const QString &text, const char *what)
{
    if (hasControlCharacter(text))
        throw ActionError(QStringLiteral("%1不能含换行或控制字符！").arg(QString::fromUtf8(what)));
    // The empty check comes first, since front() may not be called on an empty string. Empty text
    // itself passes: a blank 会员类别 is how a sheet says there is no member category.
    if (!text.isEmpty() && QStringLiteral("=+@").contains(text.front()))
        throw ActionError(QStringLiteral("%1不能以=、+或@开头！").arg(QString::fromUtf8(what)));
    return text;
}

// Takes a date alone or one followed by midnight. 2027-01-31 00:00:00 splits into its first ten
// characters, the date, and a rest that trims to 00:00:00; a rest of 08:30:00 is refused rather
// than dropped.
QVariant dayValue(const QString &text)
{
    for (const QString &format : {QStringLiteral("yyyy-MM-dd"), QStringLiteral("yyyy-M-d"), QStringLiteral("yyyy/M/d")}) {
        const QDate day = QDate::fromString(text.left(10).trimmed(), format);
        if (day.isValid() && (text.size() <= 10 || text.mid(10).trimmed() == QLatin1String("00:00:00")))
            return day;
    }
    throw ActionError(QStringLiteral("日期必须写成“年-月-日”，如2027-01-31！"));
}

// A blank cell becomes a null QTime, which promotionFromSheet stores as no limit. That differs
// from 0:00, a valid time at midnight.
QVariant timeValue(const QString &text)
{
    if (text.isEmpty())
        return QVariant(QMetaType(QMetaType::QTime));
    for (const QString &format : {QStringLiteral("H:mm"), QStringLiteral("H:mm:ss")}) {
        const QTime time = QTime::fromString(text, format);
        if (time.isValid())
            return time;
    }
    throw ActionError(QStringLiteral("时间必须写成“时:分”，如08:30，全天请留空！"));
}

// Builds the mask that weekdaysText prints. 周一、周三 loses its separators and prefixes and leaves 一三,
// indexes 0 and 2, so bits 1 and 3 are set: 2 + 8 = 10. A day written twice sets the same bit
// again.
QVariant weekdaysValue(const QString &text)
{
    if (text.isEmpty() || text == QStringLiteral("每天"))
        return 0;
    static const QRegularExpression separators(QStringLiteral("[\\s,，、;；]|星期|周"));
    QString days = text;
    days.remove(separators).replace(u'天', u'日');
    int weekdays = 0;
    for (const QChar c : days) {
        const qsizetype day = kWeekdayNames.indexOf(c);
        if (day < 0)
            throw ActionError(QStringLiteral("星期必须写成“一三五”这样，每天请写“每天”！"));
        weekdays |= 1 << (day + 1);
    }
    return weekdays;
}

// Compares with promotionKindName, which the export also uses, so both directions share one
// wording. A new kind must be added to this list before a sheet can name it.
QVariant kindValue(const QString &text)
{
    for (const PromotionKind kind : {PromotionKind::SpecialPrice, PromotionKind::Multibuy, PromotionKind::BuyXGetY,
                                     PromotionKind::Threshold, PromotionKind::MemberPrice})
        if (text == promotionKindName(kind))
            return int(kind);
    throw ActionError(QStringLiteral("类型必须是特价、N件M元、买X送Y、满减或会员价！"));
}

QVariant coverageValue(const QString &text)
{
    for (const auto &[c, name] : kCoverageNames)
        if (text == QString::fromUtf8(name))
            return int(c);
    throw ActionError(QStringLiteral("范围必须是指定商品、类别或全部商品！"));
}

QVariant wholeNumber(const QString &text, int lowest, int highest, const char *refusal)
{
    // Blank counts as 0 where the range allows it, so a column that does not matter to a promotion
    // may stay empty. With a lowest of 1, a blank goes on to toInt, which fails on it.
    if (text.isEmpty() && lowest <= 0)
        return 0;
    bool ok = false;
    const int number = text.toInt(&ok);
    if (!ok || number < lowest || number > highest)
        throw ActionError(QString::fromUtf8(refusal));
    return number;
}

// Parses the text to check it, then hands on the decimal's plain text, which promotionFromSheet
// parses again. A blank amount becomes 0 instead of an error.
QVariant amountValue(const QString &text)
{
    if (text.isEmpty())
        return QStringLiteral("0");
    const std::optional<Decimal> amount = Decimal::parse(text);
    if (!amount)
        throw ActionError(QStringLiteral("金额必须是数字！"));
    return amount->toPlainText(); // exact: the text, not a double
}

// Null is a third answer beside yes and no: promotionFromSheet skips it, so the flag keeps the
// value of the starting promotion.
QVariant flagValue(const QString &text)
{
    if (text == QStringLiteral("是") || text == QLatin1String("1"))
        return true;
    if (text == QStringLiteral("否") || text == QLatin1String("0"))
        return false;
    if (text.isEmpty())
        return QVariant(QMetaType(QMetaType::Bool)); // the promotion's own default
    throw ActionError(QStringLiteral("必须是“是”或“否”！"));
}

// Runs of separators count as one and empty pieces are dropped, so a trailing comma adds no code.
// A repeated code stays in this list and merges later, in the set promotionFromSheet builds.
QVariant productsValue(const QString &text)
{
    static const QRegularExpression separators(QStringLiteral("[\\s,，、;；]+"));
    const QStringList codes = text.split(separators, Qt::SkipEmptyParts);
    for (const QString &code : codes) {
        if (code.size() > kLongestImportedText)
            throw ActionError(QStringLiteral("商品编号超过%1个字！").arg(kLongestImportedText));
        plainText(code, "商品编号");
    }
    return codes;
}

} // namespace

// The order here is the sheet's column order. promotionSheetRows lists its values by hand in the
// same order, so a field added or moved here must be added or moved there too; a new one also
// needs handling in promotionCellValue and promotionFromSheet.
const QList<PromotionSheetField> &promotionSheetFields()
{
    static const QList<PromotionSheetField> fields = {
        {QStringLiteral("id"), QStringLiteral("编号")},
        {QStringLiteral("name"), QStringLiteral("名称")},
        {QStringLiteral("kind"), QStringLiteral("类型")},
        {QStringLiteral("first_day"), QStringLiteral("开始日期")},
        {QStringLiteral("last_day"), QStringLiteral("结束日期")},
        {QStringLiteral("from_time"), QStringLiteral("开始时间")},
        {QStringLiteral("until_time"), QStringLiteral("结束时间")},
        {QStringLiteral("weekdays"), QStringLiteral("星期")},
        {QStringLiteral("coverage"), QStringLiteral("范围")},
        {QStringLiteral("lbid"), QStringLiteral("类别")},
        {QStringLiteral("products"), QStringLiteral("商品编号")},
        {QStringLiteral("members_only"), QStringLiteral("仅限会员")},
        {QStringLiteral("member_category"), QStringLiteral("会员类别")},
        {QStringLiteral("enabled"), QStringLiteral("启用")},
        {QStringLiteral("price"), QStringLiteral("价格")},
        {QStringLiteral("unit_count"), QStringLiteral("件数")},
        {QStringLiteral("free_count"), QStringLiteral("赠送件数")},
        {QStringLiteral("threshold"), QStringLiteral("满减门槛")},
        {QStringLiteral("off"), QStringLiteral("减免金额")},
        {QStringLiteral("per_threshold"), QStringLiteral("每满减")},
    };
    return fields;
}

QStringList promotionSheetCaptions()
{
    QStringList captions;
    for (const PromotionSheetField &f : promotionSheetFields())
        captions << f.caption;
    return captions;
}

QList<QList<QVariant>> promotionSheetRows(const QList<Promotion> &promotions)
{
    QList<QList<QVariant>> rows;
    for (const Promotion &p : promotions) {
        // A QSet has no fixed order; sorting makes two exports of the same promotion agree.
        QStringList products(p.products.begin(), p.products.end());
        products.sort();
        rows.append({p.id,
                     p.name,
                     promotionKindName(p.kind),
                     p.period.firstDay.toString(u"yyyy-MM-dd"),
                     p.period.lastDay.toString(u"yyyy-MM-dd"),
                     timeText(p.period.from),
                     timeText(p.period.until),
                     weekdaysText(p.period.weekdays),
                     coverageName(p.coverage),
                     p.coverage == PromotionCoverage::Category ? QVariant(p.category) : QVariant(QString()),
                     p.coverage == PromotionCoverage::Products ? products.join(u',') : QString(),
                     yesNo(p.membersOnly),
                     p.memberCategory.value_or(QString()),
                     yesNo(p.enabled),
                     p.price.toPlainText(),
                     p.count,
                     p.free,
                     p.threshold.toPlainText(),
                     p.off.toPlainText(),
                     yesNo(p.perThreshold)});
    }
    return rows;
}

// Whatever matches no name above the last return is read as a 是/否 flag, so a new column of another
// type needs its own branch before it.
QVariant promotionCellValue(const QString &field, const QString &typed)
{
    const QString text = typed.trimmed();
    // A blank is caught here because wholeNumber, with a lowest of 1, would refuse it.
    if (field == QLatin1String("id"))
        return text.isEmpty() ? QVariant(QMetaType(QMetaType::Int))
                              : wholeNumber(text, 1, INT_MAX, "编号必须是正整数，新的促销请留空！");
    if (field == QLatin1String("name"))
        return plainText(text, "促销名称");
    if (field == QLatin1String("member_category"))
        return plainText(text, "会员类别");
    if (field == QLatin1String("kind"))
        return kindValue(text);
    if (field == QLatin1String("first_day") || field == QLatin1String("last_day"))
        return dayValue(text);
    if (field == QLatin1String("from_time") || field == QLatin1String("until_time"))
        return timeValue(text);
    if (field == QLatin1String("weekdays"))
        return weekdaysValue(text);
    if (field == QLatin1String("coverage"))
        return coverageValue(text);
    if (field == QLatin1String("lbid"))
        return wholeNumber(text, 0, 14, "类别必须是1到14的整数！");
    if (field == QLatin1String("products"))
        return productsValue(text);
    if (field == QLatin1String("unit_count") || field == QLatin1String("free_count"))
        return wholeNumber(text, 0, 9999, "件数必须是0到9999的整数！");
    if (field == QLatin1String("price") || field == QLatin1String("threshold") || field == QLatin1String("off"))
        return amountValue(text);
    return flagValue(text);
}

// Fields not listed keep what p came with, so a sheet with few columns can change part of an
// existing promotion. No branch takes the id: p.id stays as the caller set it. values needs at
// least as many entries as fields, because at() may not go past the end.
Promotion promotionFromSheet(const QStringList &fields, const QList<QVariant> &values, Promotion p)
{
    for (qsizetype i = 0; i < fields.size(); ++i) {
        const QString &f = fields[i];
        const QVariant &v = values.at(i);
        if (f == QLatin1String("name"))
            p.name = v.toString();
        else if (f == QLatin1String("kind"))
            p.kind = PromotionKind(v.toInt());
        else if (f == QLatin1String("first_day"))
            p.period.firstDay = v.toDate();
        else if (f == QLatin1String("last_day"))
            p.period.lastDay = v.toDate();
        else if (f == QLatin1String("from_time"))
            p.period.from = v.isNull() ? std::nullopt : std::optional<QTime>(v.toTime());
        else if (f == QLatin1String("until_time"))
            p.period.until = v.isNull() ? std::nullopt : std::optional<QTime>(v.toTime());
        else if (f == QLatin1String("weekdays"))
            p.period.weekdays = v.toInt();
        else if (f == QLatin1String("coverage"))
            p.coverage = PromotionCoverage(v.toInt());
        else if (f == QLatin1String("lbid"))
            p.category = v.toInt();
        else if (f == QLatin1String("products")) {
            const QStringList codes = v.toStringList();
            p.products = QSet<QString>(codes.begin(), codes.end());
        } else if (f == QLatin1String("member_category"))
            p.memberCategory = v.toString().isEmpty() ? std::nullopt : std::optional<QString>(v.toString());
        else if (f == QLatin1String("price"))
            p.price = Decimal::parseOrZero(v.toString());
        else if (f == QLatin1String("unit_count"))
            p.count = v.toInt();
        else if (f == QLatin1String("free_count"))
            p.free = v.toInt();
        else if (f == QLatin1String("threshold"))
            p.threshold = Decimal::parseOrZero(v.toString());
        else if (f == QLatin1String("off"))
            p.off = Decimal::parseOrZero(v.toString());
        else if (!v.isNull() && f == QLatin1String("members_only"))
            p.membersOnly = v.toBool();
        else if (!v.isNull() && f == QLatin1String("enabled"))
            p.enabled = v.toBool();
        else if (!v.isNull() && f == QLatin1String("per_threshold"))
            p.perThreshold = v.toBool();
    }
    // Done after the loop, since the products column may come before the coverage column, or the
    // coverage may come from p itself.
    if (p.coverage != PromotionCoverage::Products)
        p.products.clear(); // the store keeps codes only for a list of products
    return p;
}

} // namespace lb
