/*
 * Lists the built-in label rule and the shop's own rules, and shows the selected one in a form for
 * editing. Row 0 is the built-in rule and row n belongs to rules_[n - 1], so the list and rules_
 * must be filled together. After each successful addition, change or deletion everything is read
 * again, which keeps list, rules_ and form in step. A failed action leaves the list and the typed
 * fields as they are.
 */
#include "settings/label_rules_tab.h"

#include "core/action_error.h"
#include "core/dialogs.h"
#include "settings/label_rule_form.h"
#include "settings/settings_widgets.h"
#include "store/label_rule_table.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QVBoxLayout>

namespace lb {
namespace {

QString placeText(int start, int length)
{
    // Both ends are included, hence the minus one: start 3 and length 5 give places 3 to 7.
    return QStringLiteral("第%1-%2位").arg(start).arg(start + length - 1);
}

QString summaryOf(const LabelRule &rule)
{
    const QString value = rule.value == LabelRule::Value::Weight ? QStringLiteral("重量") : QStringLiteral("金额");
    // Each call fills the lowest markers still open, so the order of the calls must follow the
    // numbering; the call with three texts fills %3 to %5.
    return QStringLiteral("前缀%1，%2位：%3商品编码，%4%5（%6位小数），%7")
        .arg(prefixesText(rule.prefixes))
        .arg(rule.codeLength)
        .arg(placeText(rule.pluStart, rule.pluLength), placeText(rule.valueStart, rule.valueLength), value)
        .arg(rule.valueDecimals)
        .arg(rule.checkDigit ? QStringLiteral("核对校验位") : QStringLiteral("不核对校验位"));
}

} // namespace

LabelRulesTab::LabelRulesTab(QWidget *parent) : QWidget(parent)
{
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("labelRules"));
    form_ = new LabelRuleForm(this);
    QPushButton *add = settingsButton(QStringLiteral("新增规则"), "addLabelRule", this);
    change_ = settingsButton(QStringLiteral("保存修改"), "changeLabelRule", this);
    remove_ = settingsButton(QStringLiteral("删除规则"), "deleteLabelRule", this);
    connect(list_, &QListWidget::currentRowChanged, this, &LabelRulesTab::showSelected);
    connect(add, &QPushButton::clicked, this, &LabelRulesTab::add);
    connect(change_, &QPushButton::clicked, this, &LabelRulesTab::change);
    connect(remove_, &QPushButton::clicked, this, &LabelRulesTab::remove);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(add);
    buttons->addWidget(change_);
    buttons->addWidget(remove_);
    buttons->addStretch(1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(list_, 1);
    layout->addWidget(form_);
    layout->addLayout(buttons);
    layout->addWidget(
        redLabel(QStringLiteral(
                     "位置从条码左边第1位数起；店铺的规则先于默认规则（有前缀22、13位的规则时默认规则不再使用）。"),
                 this));
}

void LabelRulesTab::load()
{
    loadSelecting(-1);
}

void LabelRulesTab::loadSelecting(int id)
{
    // The rules are read into a local list first, so a failed read leaves rules_ and the visible
    // rows matching each other.
    QList<LabelRule> rules;
    if (!runAction([&] { rules = readLabelRules(); }))
        return;
    rules_ = rules;
    // Clearing, filling and selecting would each be able to trigger showSelected on a half-built
    // list. Signals are held back, and showSelected is called once at the end instead.
    const QSignalBlocker quiet(list_);
    list_->clear();
    list_->addItem(QStringLiteral("默认规则：") + summaryOf(builtInLabelRule()));
    // An id that is not found, such as the -1 from load, leaves the built-in rule selected.
    int selected = 0;
    for (const LabelRule &rule : rules_) {
        // The count before adding is the row this rule is about to get: 1 for the first shop rule.
        if (rule.id == id)
            selected = list_->count();
        list_->addItem(QStringLiteral("规则%1：").arg(rule.id) + summaryOf(rule));
    }
    list_->setCurrentRow(selected);
    showSelected();
}

const LabelRule *LabelRulesTab::selectedShopRule() const
{
    // Row 1 maps to index 0. Before the first load there is no current row (-1), which gives null
    // like row 0. The pointer leads into rules_ and must not be used after a reload.
    const int row = list_->currentRow();
    return row >= 1 && row <= rules_.size() ? &rules_.at(row - 1) : nullptr;
}

void LabelRulesTab::showSelected()
{
    const LabelRule *rule = selectedShopRule();
    // The built-in rule fills the form too, so its values can serve as the start of a new rule,
    // although it cannot be changed or deleted itself.
    form_->show(rule ? *rule : builtInLabelRule());
    change_->setEnabled(rule != nullptr);
    remove_->setEnabled(rule != nullptr);
}

void LabelRulesTab::add()
{
    int id = 0;
    // The form's content becomes a new rule whatever row is selected. Reading the form happens
    // inside runAction because bad prefixes throw there.
    if (runAction([&] { id = addLabelRule(form_->rule(0)); })) {
        loadSelecting(id);
        dialogs().message(QStringLiteral("条码规则已添加！"));
    }
}

void LabelRulesTab::change()
{
    const LabelRule *selected = selectedShopRule();
    if (!selected)
        return;
    // The number is copied because the reload replaces rules_, and with it the rule that the
    // pointer leads to.
    const int id = selected->id;
    if (runAction([&] { changeLabelRule(form_->rule(id)); })) {
        loadSelecting(id);
        dialogs().message(QStringLiteral("条码规则已保存！"));
    }
}

void LabelRulesTab::remove()
{
    const LabelRule *selected = selectedShopRule();
    if (!selected || !dialogs().confirm(QStringLiteral("确定要删除规则%1吗？").arg(selected->id)))
        return;
    const int id = selected->id;
    if (runAction([&] { deleteLabelRule(id); }))
        load();
}

} // namespace lb
