#pragma once

#include "store/label_rule.h"

#include <QList>
#include <QWidget>

class QListWidget;
class QPushButton;

namespace lb {

class LabelRuleForm;

// "条码规则": how the shop's label scales print their barcodes. The built-in rule heads
// the list and is not changed; the shop's rules are added, changed and deleted here and
// reach every till through the shop server.
class LabelRulesTab : public QWidget {
    Q_OBJECT

public:
    explicit LabelRulesTab(QWidget *parent = nullptr);

    // Reads the rules anew and shows the first.
    void load();

private:
    void showSelected();
    // The shop rule selected; none for the built-in one.
    const LabelRule *selectedShopRule() const;
    void add();
    void change();
    void remove();
    void loadSelecting(int id);

    QList<LabelRule> rules_;
    QListWidget *list_ = nullptr;
    LabelRuleForm *form_ = nullptr;
    QPushButton *change_ = nullptr;
    QPushButton *remove_ = nullptr;
};

} // namespace lb
