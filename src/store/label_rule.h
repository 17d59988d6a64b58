#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace lb {

// How the shop's label scales print a barcode: which codes it takes (a prefix of two
// digits from 20 to 29 and a length of 13 or 18), where the scale code (the product's
// PLU) and the value sit, counted from 1 as the characters of the code, and what the
// value is.
struct LabelRule {
    enum class Value { Price, Weight };

    int id = 0;          // the row's key in label_rule; 0 for the built-in rule and a rule not yet kept
    QList<int> prefixes; // ascending, each once
    int codeLength = 13;
    int pluStart = 3;
    int pluLength = 5;
    int valueStart = 8;
    int valueLength = 5;
    Value value = Value::Price; // the price on the label in yuan, or the weight in kilograms
    int valueDecimals = 2;
    bool checkDigit = false; // the last character must be the code's EAN check digit

    bool takes(const QString &code) const;
    // Both take codes of one length and one prefix.
    bool sharesCodesWith(const LabelRule &other) const;
    friend bool operator==(const LabelRule &, const LabelRule &) = default;
};

// 13 characters beginning with "22": the scale code in characters 3-7, the label price
// in fen in characters 8-12, the check digit not read. It applies where no rule of the
// shop takes the code.
LabelRule builtInLabelRule();

// The rule that reads `code`: the shop's first rule that takes it, else the built-in one
// when it does; none for an ordinary product code.
const LabelRule *labelRuleFor(const QList<LabelRule> &shopRules, const QString &code);

// "20,21,25" as kept and shown; parsing also takes blanks, "，" and ranges ("20-23").
// None for a text that is not a list of whole numbers.
QString prefixesText(const QList<int> &prefixes);
std::optional<QList<int>> parsePrefixes(const QString &text);

} // namespace lb
