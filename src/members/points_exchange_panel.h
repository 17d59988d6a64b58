#pragma once

#include "members/floating_panel.h"

class QLineEdit;

namespace lb {

class MemberList;

// "积分兑换": the selected member's card number, name and points, and a whole-number
// change of the points (negative subtracts).
class PointsExchangePanel : public FloatingPanel {
    Q_OBJECT

public:
    PointsExchangePanel(MemberList &list, QWidget *parent);

    void open() { showOverList(); }

private:
    void showSelected();
    void saveAndClose();

    MemberList &list_;
    QLineEdit *card_;
    QLineEdit *name_;
    QLineEdit *points_;
    QLineEdit *change_;
};

} // namespace lb
