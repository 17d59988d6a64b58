#pragma once

#include "members/floating_panel.h"

class QCheckBox;
class QLineEdit;

namespace lb {

class MemberList;

// "会员充值": the selected member's card number and name, the amount received and the
// amount credited (a bonus when higher), the receipt choice, "充值" and "退出".
class TopUpPanel : public FloatingPanel {
    Q_OBJECT

public:
    TopUpPanel(MemberList &list, QWidget *parent);

    void open() { showOverList(); }

private:
    void showSelected();
    void topUp();

    MemberList &list_;
    QLineEdit *card_;
    QLineEdit *name_;
    QLineEdit *received_;
    QLineEdit *credited_;
    QCheckBox *print_;
};

} // namespace lb
