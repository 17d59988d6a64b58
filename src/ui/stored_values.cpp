#include "ui/stored_values.h"

#include "core/decimal.h"

#include <algorithm>

namespace lb {
namespace {

// Texts by code point, as SQLite compares their UTF-8 bytes: by UTF-16 units alone,
// characters beyond U+FFFF (surrogates) would come before U+E000 to U+FFFF.
bool textLessThan(const QString &a, const QString &b)
{
    const auto codePointOrder = [](char16_t c) { return c < 0xD800 ? int(c) : c < 0xE000 ? c + 0x2000 : c - 0x800; };
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [&](QChar x, QChar y) {
        return codePointOrder(x.unicode()) < codePointOrder(y.unicode());
    });
}

} // namespace

bool isNumberValue(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

bool storedLessThan(const QVariant &a, const QVariant &b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() && !b.isNull();
    if (isNumberValue(a) && isNumberValue(b))
        return Decimal::fromVariant(a) < Decimal::fromVariant(b);
    if (isNumberValue(a) != isNumberValue(b))
        return isNumberValue(a);
    return textLessThan(a.toString(), b.toString());
}

QString displayText(const QVariant &value)
{
    if (value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
        return QString::number(value.toLongLong());
    case QMetaType::Double: {
        // The shortest form at 15 digits is already plain text unless it needs an exponent.
        const QString text = QString::number(value.toDouble(), 'g', 15);
        if (!text.contains(QLatin1Char('e')) && text != QLatin1String("-0") && !text.contains(QLatin1Char('n')))
            return text;
        break;
    }
    default:
        break;
    }
    return isNumberValue(value) ? Decimal::fromVariant(value).toPlainText() : value.toString();
}

} // namespace lb
