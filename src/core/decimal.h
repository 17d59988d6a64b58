#pragma once

#include <QString>
#include <QVariant>
#include <optional>

namespace lb {

// Exact number for money, quantities, rates and points: a reduced fraction, so that
// sums, products and quotients carry no binary rounding into the shop's figures.
class Decimal {
public:
    using Int = __int128;

    Decimal() = default;
    Decimal(int value) : num_(value) {}
    Decimal(long long value) : num_(value) {}

    static Decimal fraction(Int numerator, Int denominator);
    // Plain decimal text with an optional sign, point and exponent ("3.5", "-.5", "1e-05").
    static std::optional<Decimal> parse(QStringView text);
    static Decimal parseOrZero(QStringView text) { return parse(text).value_or(Decimal()); }
    // A value read from the store: null or unreadable reads as 0 (ok tells which).
    static Decimal fromVariant(const QVariant &value, bool *ok = nullptr);

    // For binding into the store: a whole number as an integer, anything else as a double.
    QVariant toVariant() const;
    double toDouble() const;

    // Shortest decimal form, up to 15 significant digits, no grouping: 3.5, 10, 0.95.
    QString toPlainText() const;
    // Fixed number of decimals, halves away from zero: toFixed(2) of -3.5 is "-3.50".
    QString toFixed(int decimals) const;

    Decimal truncated() const;             // towards zero
    Decimal ceilTo(int decimals) const;    // towards +infinity
    Decimal roundedTo(int decimals) const; // halves away from zero
    Decimal roundedHalfEven() const;       // to a whole number, halves to the even neighbour

    bool isZero() const { return num_ == 0; }
    int sign() const { return num_ > 0 ? 1 : (num_ < 0 ? -1 : 0); }

    friend Decimal operator+(const Decimal &a, const Decimal &b);
    friend Decimal operator-(const Decimal &a, const Decimal &b);
    friend Decimal operator*(const Decimal &a, const Decimal &b);
    friend Decimal operator/(const Decimal &a, const Decimal &b); // b must not be 0
    Decimal operator-() const
    {
        Decimal d = *this;
        d.num_ = -d.num_;
        return d;
    }
    Decimal &operator+=(const Decimal &b) { return *this = *this + b; }
    Decimal &operator-=(const Decimal &b) { return *this = *this - b; }

    friend bool operator==(const Decimal &a, const Decimal &b) { return a.num_ == b.num_ && a.den_ == b.den_; }
    friend bool operator!=(const Decimal &a, const Decimal &b) { return !(a == b); }
    friend bool operator<(const Decimal &a, const Decimal &b) { return (a - b).sign() < 0; }
    friend bool operator>(const Decimal &a, const Decimal &b) { return b < a; }
    friend bool operator<=(const Decimal &a, const Decimal &b) { return !(b < a); }
    friend bool operator>=(const Decimal &a, const Decimal &b) { return !(a < b); }

private:
    Int num_ = 0;
    Int den_ = 1; // always > 0, fraction reduced
    QString digits(int fractionDigits, int significant) const;
};

// Rounds up to whole cents, towards +infinity on the exact value: 0.9 x 1.10 -> 0.99,
// 3.325 -> 3.33, -3.335 -> -3.33; an amount already in cents is unchanged.
Decimal RoundUpCents(const Decimal &value);

} // namespace lb
