/*
 * Translates between a LabelRule and a set of input fields. The method show fills the fields from
 * a rule and the method rule builds a new one from them, so both must treat each field alike; a
 * field added to one is lost unless the other has it too. The form does not remember which rule it
 * shows: the caller supplies the number when reading back. Only the prefixes can be refused here,
 * while a place beyond the code's end passes through to the caller.
 */
#include "settings/label_rule_form.h"

#include "core/action_error.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

namespace lb {
namespace {

// Wide enough that a place beyond the code can be typed, and refused with its reason.
constexpr int kLargestPlace = 18;

// The lower bound is the caller's choice: 1 for places and lengths, 0 for the decimals, since a
// value may have none. A spin box pulls a value outside its range to the nearest bound, so 20
// would be shown as 18.
QSpinBox *placeBox(const char *objectName, int from, QWidget *parent)
{
    auto *box = new QSpinBox(parent);
    box->setObjectName(QLatin1String(objectName));
    box->setRange(from, kLargestPlace);
    return box;
}

QComboBox *pickList(const char *objectName, const QStringList &items, QWidget *parent)
{
    auto *list = new QComboBox(parent);
    list->setObjectName(QLatin1String(objectName));
    list->addItems(items);
    return list;
}

} // namespace

LabelRuleForm::LabelRuleForm(QWidget *parent) : QWidget(parent)
{
    prefixes_ = new QLineEdit(this);
    prefixes_->setObjectName(QStringLiteral("labelPrefixes"));
    prefixes_->setPlaceholderText(QStringLiteral("例如 20 或 21,22 或 23-25"));
    // The entries are plain numbers because show selects by this text and rule converts it back to
    // an integer.
    codeLength_ = pickList("labelCodeLength", {QStringLiteral("13"), QStringLiteral("18")}, this);
    pluStart_ = placeBox("labelPluStart", 1, this);
    pluLength_ = placeBox("labelPluLength", 1, this);
    // The order matters: index 0 is the amount and index 1 the weight, and both show and rule rely
    // on these positions.
    valueKind_ = pickList("labelValueKind", {QStringLiteral("金额"), QStringLiteral("重量")}, this);
    valueStart_ = placeBox("labelValueStart", 1, this);
    valueLength_ = placeBox("labelValueLength", 1, this);
    valueDecimals_ = placeBox("labelValueDecimals", 0, this);
    checkDigit_ = new QCheckBox(QStringLiteral("核对校验位（最后一位）"), this);
    checkDigit_->setObjectName(QStringLiteral("labelCheckDigit"));

    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Lays out one line that reads "from place start, length places". With start 3 and length 5 it
    // describes places 3 to 7, counted from 1.
    const auto place = [&](int row, const QString &what, QSpinBox *start, QSpinBox *length) {
        layout->addWidget(new QLabel(what, this), row, 0);
        layout->addWidget(new QLabel(QStringLiteral("从第"), this), row, 1);
        layout->addWidget(start, row, 2);
        layout->addWidget(new QLabel(QStringLiteral("位起，共"), this), row, 3);
        layout->addWidget(length, row, 4);
        layout->addWidget(new QLabel(QStringLiteral("位"), this), row, 5);
    };
    layout->addWidget(new QLabel(QStringLiteral("前缀："), this), 0, 0);
    layout->addWidget(prefixes_, 0, 1, 1, 4);
    layout->addWidget(new QLabel(QStringLiteral("条码长度："), this), 1, 0);
    layout->addWidget(codeLength_, 1, 1, 1, 2);
    place(2, QStringLiteral("商品编码："), pluStart_, pluLength_);
    layout->addWidget(valueKind_, 3, 0);
    place(3, QString(), valueStart_, valueLength_);
    layout->addWidget(new QLabel(QStringLiteral("小数位数："), this), 4, 0);
    layout->addWidget(valueDecimals_, 4, 1, 1, 2);
    layout->addWidget(checkDigit_, 5, 0, 1, 6);
}

void LabelRuleForm::show(const LabelRule &rule)
{
    prefixes_->setText(prefixesText(rule.prefixes));
    // The list is not editable, so a length that is not among its entries leaves the former
    // selection standing.
    codeLength_->setCurrentText(QString::number(rule.codeLength));
    pluStart_->setValue(rule.pluStart);
    pluLength_->setValue(rule.pluLength);
    valueKind_->setCurrentIndex(rule.value == LabelRule::Value::Weight ? 1 : 0);
    valueStart_->setValue(rule.valueStart);
    valueLength_->setValue(rule.valueLength);
    valueDecimals_->setValue(rule.valueDecimals);
    checkDigit_->setChecked(rule.checkDigit);
}

LabelRule LabelRuleForm::rule(int id) const
{
    // The prefixes are parsed before anything else is built, so bad text ends the call with the
    // typed text quoted in the error.
    const std::optional<QList<int>> prefixes = parsePrefixes(prefixes_->text());
    if (!prefixes)
        throw ActionError(QStringLiteral("前缀“%1”不对：请填写20到29之间的数字，用逗号分开，例如 20,21 或 23-25。")
                              .arg(prefixes_->text()));
    LabelRule rule;
    // The number is taken over unchecked; LabelRulesTab passes 0 for a rule still to be added and
    // the existing number for a change.
    rule.id = id;
    rule.prefixes = *prefixes;
    rule.codeLength = codeLength_->currentText().toInt();
    rule.pluStart = pluStart_->value();
    rule.pluLength = pluLength_->value();
    rule.value = valueKind_->currentIndex() == 1 ? LabelRule::Value::Weight : LabelRule::Value::Price;
    rule.valueStart = valueStart_->value();
    rule.valueLength = valueLength_->value();
    rule.valueDecimals = valueDecimals_->value();
    rule.checkDigit = checkDigit_->isChecked();
    return rule;
}

} // namespace lb
