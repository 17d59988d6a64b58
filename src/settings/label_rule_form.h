#pragma once

#include "store/label_rule.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QSpinBox;

namespace lb {

// The fields of one label rule in the "条码规则" tab: prefixes, length, where the scale
// code and the value sit, what the value is, its decimals and the check digit.
class LabelRuleForm : public QWidget {
    Q_OBJECT

public:
    explicit LabelRuleForm(QWidget *parent = nullptr);

    void show(const LabelRule &rule);
    // The rule as the fields hold it, with `id`; throws ActionError for prefixes that are
    // not a list of numbers. The checks of the rule itself are the saving's.
    LabelRule rule(int id) const;

private:
    QLineEdit *prefixes_ = nullptr;
    QComboBox *codeLength_ = nullptr;
    QSpinBox *pluStart_ = nullptr;
    QSpinBox *pluLength_ = nullptr;
    QComboBox *valueKind_ = nullptr;
    QSpinBox *valueStart_ = nullptr;
    QSpinBox *valueLength_ = nullptr;
    QSpinBox *valueDecimals_ = nullptr;
    QCheckBox *checkDigit_ = nullptr;
};

} // namespace lb
