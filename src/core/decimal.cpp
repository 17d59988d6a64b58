#include "decimal.h"

#include <cmath>
#include <limits>
#include <numeric>
#include <optional>
#include <utility>

namespace lb {
namespace {

using Int = Decimal::Int;

Int absolute(Int v)
{
    return v < 0 ? -v : v;
}

Int gcd(Int a, Int b)
{
    a = absolute(a);
    b = absolute(b);
    // The shop's figures fit in 64 bits, where a step costs a fraction of one in 128.
    constexpr Int kWithin64 = Int(std::numeric_limits<quint64>::max());
    while (b != 0 && (a > kWithin64 || b > kWithin64)) {
        Int t = a % b;
        a = b;
        b = t;
    }
    return b == 0 ? a : Int(std::gcd(quint64(a), quint64(b)));
}

// Does not check for overflow: 10^38 is the highest power a signed 128-bit integer holds, and
// parse keeps its shifts within 36.
Int pow10(int n)
{
    Int r = 1;
    while (n-- > 0)
        r *= 10;
    return r;
}

// Integer division rounding towards -infinity.
Int floorDiv(Int a, Int b)
{
    // C++ division cuts towards zero, so -7 / 2 gives -3 with a remainder; the differing signs
    // then take it down to -4.
    Int q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

const Int kMaxDenominator = pow10(18);

bool within64(Int v)
{
    return v >= std::numeric_limits<qint64>::min() && v <= std::numeric_limits<qint64>::max();
}

quint64 magnitude(qint64 v)
{
    return v < 0 ? quint64(0) - quint64(v) : quint64(v);
}

// Numbers of up to 15 digits (below 10^15 < 2^53) and powers of ten up to 10^22 are exact
// as doubles, and a division of exact doubles rounds as the reading of the quotient's
// decimal text does: the conversions take that path when the value allows it.
constexpr double kExactDigits = 1e15;
constexpr int kExactPowers = 22;
constexpr double kPowersOfTen[kExactPowers + 1] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                                   1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The value as m / 10^k with |m| < 10^15, when it is one: its text then holds all of it.
// A denominator is at most 10^18, so it is taken apart in 64 bits.
std::optional<std::pair<qint64, int>> overPowerOfTen(Int num, Int den)
{
    if (absolute(num) >= Int(kExactDigits))
        return std::nullopt;
    const quint64 whole = quint64(den);
    const int twos = __builtin_ctzll(whole);
    quint64 rest = whole >> twos;
    int fives = 0;
    while (rest % 5 == 0) {
        rest /= 5;
        ++fives;
    }
    const int k = std::max(twos, fives);
    if (rest != 1 || k > kExactPowers)
        return std::nullopt;
    const Int m = num * (pow10(k) / den);
    if (absolute(m) >= Int(kExactDigits))
        return std::nullopt;
    return std::pair{qint64(m), k};
}

// A double whose text at 15 significant digits is m / 10^k for a small k: m / 10^k has
// at most 15 digits and reads back as the double, so no other decimal of 15 digits lies
// as near to it, and that is the text.
std::optional<Decimal> shortDecimal(double d)
{
    for (int k = 0; k <= 9; ++k) {
        const double scaled = d * kPowersOfTen[k];
        if (std::abs(scaled) >= kExactDigits)
            return std::nullopt;
        if (scaled == std::trunc(scaled) && scaled / kPowersOfTen[k] == d)
            return Decimal::fraction(Int(qint64(scaled)), pow10(k));
    }
    return std::nullopt;
}

// The two half modes differ only for negative ties: -2.5 becomes -2 with HalfUp and -3 with
// HalfAwayFromZero. Ceiling also gives -2, and raises any positive remainder.
enum class Rounding { HalfUp, HalfAwayFromZero, Ceiling };

// rest * scale / den as a quotient and remainder, for 0 <= rest < den and 0 <= scale
// < 2^64, by shifting and subtracting: the product itself may not fit in 128 bits.
std::pair<Int, unsigned __int128> multiplyDivide(Int rest, Int scale, Int den)
{
    using UInt = unsigned __int128;
    const UInt divisor = UInt(den);
    UInt quotient = 0;
    UInt remainder = 0; // below divisor, so twice it still fits
    // Takes the bits of scale from the top, keeping quotient * divisor + remainder equal to rest
    // times the bits read so far. For rest 3, scale 5 and den 4 it ends at quotient 3, remainder
    // 3, which is 15 / 4.
    for (int bit = 63; bit >= 0; --bit) {
        quotient <<= 1;
        remainder <<= 1;
        if (remainder >= divisor) {
            remainder -= divisor;
            ++quotient;
        }
        if ((UInt(scale) >> bit) & 1) {
            // Both numbers are below divisor, so their sum is below twice divisor and one
            // subtraction is enough.
            remainder += UInt(rest);
            if (remainder >= divisor) {
                remainder -= divisor;
                ++quotient;
            }
        }
    }
    return {Int(quotient), remainder};
}

// num / den in whole units of 1/scale, rounded as asked; nullopt when that does not fit.
std::optional<Int> scaledTo(Int num, Int den, Int scale, Rounding rounding)
{
    Int whole = num / den;
    Int rest = num % den;
    // Moves to the floor so that the rest is not negative, as multiplyDivide requires. At scale
    // 100, -251/200 (-1.255) becomes whole -2 and rest 149/200, giving part 74 and a tie: rounding
    // away from zero keeps -200 + 74 = -126, Ceiling adds one for -125.
    if (rest < 0) {
        --whole;
        rest += den;
    }
    const auto [part, remainder] = multiplyDivide(rest, scale, den);
    const unsigned __int128 twice = remainder * 2;
    bool up = false;
    switch (rounding) {
    case Rounding::Ceiling:
        up = remainder != 0;
        break;
    case Rounding::HalfUp:
        up = twice >= (unsigned __int128)den;
        break;
    case Rounding::HalfAwayFromZero:
        // After the floor, adding one moves towards +infinity, which is away from zero only for a
        // value that is not negative; a negative tie therefore stays down.
        up = twice > (unsigned __int128)den || (twice == (unsigned __int128)den && num >= 0);
        break;
    }
    Int result;
    if (__builtin_mul_overflow(whole, scale, &result) || __builtin_add_overflow(result, part + (up ? 1 : 0), &result))
        return std::nullopt;
    return result;
}

} // namespace

Decimal Decimal::fraction(Int numerator, Int denominator)
{
    if (denominator < 0) {
        numerator = -numerator;
        denominator = -denominator;
    }
    if (within64(numerator) && within64(denominator)) {
        // The same reduction in 64 bits, where a division costs a fraction of one in 128.
        qint64 n = qint64(numerator), d = qint64(denominator);
        const qint64 g = qint64(std::gcd(magnitude(n), quint64(d)));
        if (g > 1) {
            n /= g;
            d /= g;
        }
        if (d <= kMaxDenominator) {
            Decimal reduced;
            reduced.num_ = n;
            reduced.den_ = d;
            return reduced;
        }
        numerator = n;
        denominator = d;
    }
    Int g = gcd(numerator, denominator);
    if (g > 1) {
        numerator /= g;
        denominator /= g;
    }
    // Keep chains of quotients bounded: beyond 18 decimals nothing the shop sees changes.
    if (denominator > kMaxDenominator)
        return fraction(*scaledTo(numerator, denominator, kMaxDenominator, Rounding::HalfUp), kMaxDenominator);
    Decimal d;
    d.num_ = numerator;
    d.den_ = denominator;
    return d;
}

// Reads an optional sign, digits with at most one point, and an optional exponent; spaces are
// allowed only around the whole text. Anything left over, as in "12a" or "1,5", gives nullopt and
// not the part that could be read.
std::optional<Decimal> Decimal::parse(QStringView text)
{
    QStringView s = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) {
        negative = s[i] == u'-';
        ++i;
    }
    Int mantissa = 0;
    int scale = 0;
    int digitCount = 0;
    bool point = false;
    for (; i < s.size(); ++i) {
        QChar c = s[i];
        if (c >= u'0' && c <= u'9') {
            if (digitCount >= 30)
                return std::nullopt;
            mantissa = mantissa * 10 + (c.unicode() - u'0');
            // Leading zeros do not use up the 30-digit limit: "0.005" counts one digit with a
            // scale of 3.
            if (mantissa != 0)
                ++digitCount;
            if (point)
                ++scale;
        } else if (c == u'.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    bool anyDigit = false;
    // A sign or a point alone gets this far and must be refused, since the mantissa would read as
    // 0.
    for (QChar c : s.left(i))
        anyDigit = anyDigit || c.isDigit();
    if (!anyDigit)
        return std::nullopt;
    int exponent = 0;
    if (i < s.size() && (s[i] == u'e' || s[i] == u'E')) {
        ++i;
        bool expNegative = false;
        if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) {
            expNegative = s[i] == u'-';
            ++i;
        }
        qsizetype start = i;
        for (; i < s.size() && s[i] >= u'0' && s[i] <= u'9'; ++i) {
            exponent = exponent * 10 + (s[i].unicode() - u'0');
            // Stops inside the loop, so a long run of exponent digits cannot overflow the int.
            if (exponent > 40)
                return std::nullopt;
        }
        if (i == start)
            return std::nullopt;
        if (expNegative)
            exponent = -exponent;
    }
    if (i != s.size())
        return std::nullopt;
    // The power of ten still to apply: "1.25" has mantissa 125 and shift -2, giving 125/100 and
    // then 5/4, while "12.5e1" has shift 0 and gives 125. The limits below keep both the scaled
    // mantissa and pow10 inside the integer range.
    int shift = exponent - scale;
    if (shift > 0 && digitCount + shift > 36)
        return std::nullopt;
    if (shift < -36)
        return Decimal();
    Int num = negative ? -mantissa : mantissa;
    return shift >= 0 ? fraction(num * pow10(shift), 1) : fraction(num, pow10(-shift));
}

Decimal Decimal::fromVariant(const QVariant &value, bool *ok)
{
    if (ok)
        *ok = false;
    if (value.isNull() || !value.isValid())
        return Decimal();
    std::optional<Decimal> parsed;
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        double d = value.toDouble();
        if (!std::isfinite(d))
            return Decimal();
        parsed = shortDecimal(d);
        if (!parsed)
            parsed = parse(QString::number(d, 'g', 15));
        break;
    }
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        parsed = Decimal(value.toLongLong());
        break;
    default:
        parsed = parse(value.toString());
    }
    if (!parsed)
        return Decimal();
    if (ok)
        *ok = true;
    return *parsed;
}

QVariant Decimal::toVariant() const
{
    // A whole number goes out as an integer and the rest as a double, so 3 is bound as 3 and 5/4
    // as 1.25.
    if (den_ == 1 && absolute(num_) <= std::numeric_limits<qint64>::max())
        return QVariant(qint64(num_));
    return QVariant(toDouble());
}

double Decimal::toDouble() const
{
    if (const auto exact = overPowerOfTen(num_, den_))
        return double(exact->first) / kPowersOfTen[exact->second];
    return toPlainText().toDouble();
}

// Writes the value with the given number of fraction digits (rounded half away from
// zero); significant > 0 instead chooses the fraction digits that give that many
// significant digits. Long division keeps every step inside the integer range.
QString Decimal::digits(int fractionDigits, int significant) const
{
    // Works on the absolute value; toPlainText and toFixed add the sign themselves.
    Int n = absolute(num_);
    Int whole = n / den_;
    Int rest = n % den_;
    QString wholeText;
    {
        Int w = whole;
        do {
            wholeText.prepend(QChar(u'0' + int(w % 10)));
            w /= 10;
        } while (w != 0);
    }
    if (significant > 0) {
        if (whole != 0) {
            // 123.45 with 15 significant digits gets 12 fraction digits; a whole part of 15 digits
            // or more gets none and is still written in full.
            fractionDigits = std::max(0, significant - int(wholeText.size()));
        } else {
            // Leading zeros after the point do not count as significant.
            int zeros = 0;
            Int r = rest;
            // For 1/800 (0.00125) this counts two zeros, so 15 significant digits need 17 places
            // after the point.
            while (r != 0 && r * 10 < den_ && zeros < 40) {
                r *= 10;
                ++zeros;
            }
            fractionDigits = zeros + significant;
        }
    }
    QString frac;
    Int r = rest;
    for (int k = 0; k < fractionDigits; ++k) {
        r *= 10;
        frac.append(QChar(u'0' + int(r / den_)));
        r %= den_;
    }
    // Round half away from zero on the remainder.
    if (r * 2 >= den_) {
        // The carry runs left through the nines and may pass the point: 9.996 with two digits has
        // "99" and a remainder over half, turns to "00", and the whole part goes from 9 to 10.
        // With no fraction digits it starts in the whole part at once.
        int k = frac.size() - 1;
        while (k >= 0 && frac[k] == u'9') {
            frac[k] = u'0';
            --k;
        }
        if (k >= 0) {
            frac[k] = QChar(frac[k].unicode() + 1);
        } else {
            int j = wholeText.size() - 1;
            while (j >= 0 && wholeText[j] == u'9') {
                wholeText[j] = u'0';
                --j;
            }
            if (j >= 0)
                wholeText[j] = QChar(wholeText[j].unicode() + 1);
            else
                wholeText.prepend(u'1');
        }
    }
    QString text = wholeText;
    if (!frac.isEmpty())
        text += u'.' + frac;
    return text;
}

namespace {

// m / 10^k written out whole: the digits with the point k places from the right, no
// trailing zeros after it.
QString plainText(qint64 m, int k)
{
    char digits[48];
    char *end = digits + sizeof digits;
    char *at = end;
    quint64 rest = m < 0 ? quint64(0) - quint64(m) : quint64(m);
    int written = 0;
    bool significant = false; // a fraction digit other than a trailing zero has been met
    do {
        const char digit = char('0' + rest % 10);
        rest /= 10;
        if (written < k) {
            significant = significant || digit != '0';
            if (significant)
                *--at = digit;
        } else {
            *--at = digit;
        }
        if (++written == k && significant)
            *--at = '.';
    } while (rest != 0 || written <= k);
    if (m < 0)
        *--at = '-';
    return QString::fromLatin1(at, end - at);
}

} // namespace

QString Decimal::toPlainText() const
{
    if (num_ == 0)
        return QStringLiteral("0");
    if (const auto exact = overPowerOfTen(num_, den_))
        return plainText(exact->first, exact->second);
    QString text = digits(0, 15);
    if (text.contains(u'.')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    if (text == QLatin1String("0"))
        return text;
    return num_ < 0 ? u'-' + text : text;
}

QString Decimal::toFixed(int decimals) const
{
    QString text = digits(decimals, 0);
    // A negative value that rounds to nothing loses its sign: -0.004 with two decimals is "0.00".
    bool allZero = true;
    for (QChar c : text)
        allZero = allZero && (c == u'0' || c == u'.');
    return (num_ < 0 && !allZero) ? u'-' + text : text;
}

Decimal Decimal::truncated() const
{
    // Integer division cuts towards zero, so 23.5 gives 23 and -2.7 gives -2.
    return fraction(num_ / den_, 1);
}

// A value that already has no more decimals stays as it is; so does one too large to
// carry them (far beyond any figure of a shop).
Decimal Decimal::ceilTo(int decimals) const
{
    const Int scale = pow10(decimals);
    // The value already fits when its denominator divides the scale: 5/4 does for two decimals and
    // is returned as it is, 1/8 does not and rises from 0.125 to 0.13. A negative value also moves
    // up, -0.125 to -0.12. decimals may be at most 19, as multiplyDivide needs a scale below 2^64.
    if (scale % den_ == 0)
        return *this;
    const std::optional<Int> scaled = scaledTo(num_, den_, scale, Rounding::Ceiling);
    return scaled ? fraction(*scaled, scale) : *this;
}

Decimal Decimal::roundedTo(int decimals) const
{
    const Int scale = pow10(decimals);
    if (scale % den_ == 0)
        return *this;
    // Differs from ceilTo only in the mode: 0.124 gives 0.12, and the ties 0.125 and -0.125 give
    // 0.13 and -0.13.
    const std::optional<Int> scaled = scaledTo(num_, den_, scale, Rounding::HalfAwayFromZero);
    return scaled ? fraction(*scaled, scale) : *this;
}

Decimal Decimal::roundedHalfEven() const
{
    // Starts from the floor so that the fraction lies in 0 to 1 for negatives too. 2.5 stays at 2
    // and 3.5 goes to 4; -2.5 has floor -3, which is odd, and goes to -2. An odd negative gives -1
    // for % 2, hence the test against 0.
    Int lower = floorDiv(num_, den_);
    Decimal fractionPart = *this - fraction(lower, 1);
    Decimal half = fraction(1, 2);
    if (fractionPart > half || (fractionPart == half && lower % 2 != 0))
        ++lower;
    return fraction(lower, 1);
}

namespace {

// Multiplies with overflow checks; an operand too fine to multiply exactly is first
// cut to 12 decimals, far below anything the shop's figures carry.
Int checkedMul(Int a, Int b, bool &overflow)
{
    Int r;
    // The flag is set and not cleared, so one flag can gather several multiplications.
    if (__builtin_mul_overflow(a, b, &r))
        overflow = true;
    return r;
}

Decimal coarse(const Decimal &d)
{
    return d.roundedTo(12);
}

} // namespace

Decimal operator+(const Decimal &a, const Decimal &b)
{
    if (within64(a.num_) && within64(b.num_)) {
        // Products of 64-bit values fit in 128 bits, and so does their sum: no overflow to check.
        const qint64 aDen = qint64(a.den_), bDen = qint64(b.den_);
        const qint64 g = qint64(std::gcd(quint64(aDen), quint64(bDen)));
        return Decimal::fraction(a.num_ * Int(bDen / g) + b.num_ * Int(aDen / g), Int(aDen / g) * Int(bDen));
    }
    bool overflow = false;
    Int g = gcd(a.den_, b.den_);
    Int left = checkedMul(a.num_, b.den_ / g, overflow);
    Int right = checkedMul(b.num_, a.den_ / g, overflow);
    Int den = checkedMul(a.den_ / g, b.den_, overflow);
    Int num;
    if (__builtin_add_overflow(left, right, &num))
        overflow = true;
    if (overflow) {
        if (coarse(a) == a && coarse(b) == b)
            return Decimal::parseOrZero(QString::number(a.toDouble() + b.toDouble(), 'g', 15));
        return coarse(a) + coarse(b);
    }
    return Decimal::fraction(num, den);
}

Decimal operator-(const Decimal &a, const Decimal &b)
{
    return a + (-b);
}

Decimal operator*(const Decimal &a, const Decimal &b)
{
    if (within64(a.num_) && within64(b.num_)) {
        // As in the sum: factors of 64 bits, a product within 128.
        const qint64 g1 = qint64(std::max<quint64>(std::gcd(magnitude(qint64(a.num_)), quint64(b.den_)), 1));
        const qint64 g2 = qint64(std::max<quint64>(std::gcd(magnitude(qint64(b.num_)), quint64(a.den_)), 1));
        return Decimal::fraction(Int(qint64(a.num_) / g1) * Int(qint64(b.num_) / g2),
                                 Int(qint64(a.den_) / g2) * Int(qint64(b.den_) / g1));
    }
    bool overflow = false;
    Int g1 = gcd(a.num_, b.den_);
    Int g2 = gcd(b.num_, a.den_);
    if (g1 == 0)
        g1 = 1;
    if (g2 == 0)
        g2 = 1;
    Int num = checkedMul(a.num_ / g1, b.num_ / g2, overflow);
    Int den = checkedMul(a.den_ / g2, b.den_ / g1, overflow);
    if (overflow) {
        if (coarse(a) == a && coarse(b) == b)
            return Decimal::parseOrZero(QString::number(a.toDouble() * b.toDouble(), 'g', 15));
        return coarse(a) * coarse(b);
    }
    return Decimal::fraction(num, den);
}

Decimal operator/(const Decimal &a, const Decimal &b)
{
    // Dividing by zero gives 0 and raises no error, so a caller that must tell the difference has
    // to test the divisor first.
    if (b.num_ == 0)
        return Decimal();
    Decimal inverse = Decimal::fraction(b.den_, b.num_);
    return a * inverse;
}

Decimal RoundUpCents(const Decimal &value)
{
    // Any part of a cent counts as a whole one: 18.9905 gives 19, while 12.34 stays as it is.
    return value.ceilTo(2);
}

} // namespace lb
