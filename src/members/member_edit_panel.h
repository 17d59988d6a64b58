#pragma once

#include "members/floating_panel.h"

class QComboBox;
class QDateEdit;
class QLineEdit;

namespace lb {

class BirthdayEdit;
class MemberList;

// "修改会员信息": the selected member's fields, a new password (empty keeps the old one)
// and "保存并退出".
class MemberEditPanel : public FloatingPanel {
    Q_OBJECT

public:
    MemberEditPanel(MemberList &list, QWidget *parent);

    // The category names the drop-down offers.
    void setCategoryNames(const QStringList &names);
    // "修改" or a double click: shows the selected member; nothing with an empty list.
    void open();

private:
    void showSelected();
    void saveAndClose();

    MemberList &list_;
    QLineEdit *card_;
    QLineEdit *name_;
    QComboBox *sex_;
    QLineEdit *phone_;
    QComboBox *category_;
    BirthdayEdit *birthday_;
    QDateEdit *expiry_;
    QLineEdit *password_;
};

} // namespace lb
