#pragma once

#include <QFrame>

class QLabel;
class QLineEdit;

namespace lb {

struct SelectedMember;

// Panel4: the attached member's card number, name, category, points, balance and rate,
// captions in blue and values in red; hidden while no member is attached.
class MemberPanel : public QFrame {
public:
    explicit MemberPanel(QWidget *parent = nullptr);
    void show(const SelectedMember &member);

private:
    QLabel *card_, *name_, *points_, *balance_, *category_, *rate_;
    QLineEdit *passwordCheck_;
};

} // namespace lb
