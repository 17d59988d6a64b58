#pragma once

#include "store/label_rule.h"

#include <QList>

namespace lb {

// The shop's label rules, table label_rule: master data, shared with every till through
// the shop server like the products. Each change is one transaction, refused with the
// reason (labelRuleRefusal) before anything is written; throws ActionError.
QList<LabelRule> readLabelRules();
// Returns the new rule's id.
int addLabelRule(LabelRule rule);
void changeLabelRule(const LabelRule &rule);
void deleteLabelRule(int id);

// The rules as every scan reads them: read once and kept until the rules change here,
// come down from the shop server, or the store is opened or closed. A row this program
// cannot read (a rule refused by the checks) is left out and logged.
QList<LabelRule> keptLabelRules();
void forgetKeptLabelRules();

} // namespace lb
