#pragma once

#include <QGroupBox>

class QComboBox;
class QDateEdit;
class QLineEdit;

namespace lb {

class BirthdayEdit;
class MemberList;

// "增加会员": the new member's boxes, the two "设置" buttons of the category and points
// panels, and "增加会员". Enter moves through the boxes in the shop's order.
class AddMemberBox : public QGroupBox {
    Q_OBJECT

public:
    AddMemberBox(MemberList &list, QWidget *parent);

    void setCategoryNames(const QStringList &names);

signals:
    void categorySettingsRequested();
    void pointsSettingsRequested();

private:
    void addMember();

    MemberList &list_;
    QLineEdit *card_;
    QLineEdit *name_;
    QComboBox *sex_;
    QLineEdit *phone_;
    BirthdayEdit *birthday_;
    QComboBox *category_;
    QLineEdit *password_;
    QLineEdit *confirmation_;
    QLineEdit *points_;
    QDateEdit *expiry_;
};

} // namespace lb
