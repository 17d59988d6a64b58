#pragma once

#include "store/label_rule.h"

#include <QList>
#include <QString>
#include <optional>

namespace lb {

// What is wrong with a rule as the shop set it, in the words the settings show; none
// when it reads codes: prefixes from 20 to 29, a length of 13 or 18, the scale code and
// the value inside the code between the prefix and the last character, apart from each
// other, at most 6 digits of scale code and 4 decimals.
std::optional<QString> labelRuleRefusal(const LabelRule &rule);

// The same, and the rule may not take codes that another of the shop's rules takes
// (`others` holds the shop's rules; the one with the rule's own id is left out).
std::optional<QString> labelRuleRefusal(const LabelRule &rule, const QList<LabelRule> &others);

} // namespace lb
