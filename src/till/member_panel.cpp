/*
 * Lays out six captioned values in two rows and refills them from a SelectedMember. The labels are
 * created once in the constructor; afterwards each refresh replaces the texts and sets the
 * visibility from the member's attached flag.
 */
#include "till/member_panel.h"

#include "till/selected_member.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace lb {
namespace {

QLabel *caption(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setStyleSheet(QStringLiteral("color: blue;"));
    return label;
}

QLabel *value(const char *objectName, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(objectName));
    label->setStyleSheet(QStringLiteral("color: red;"));
    return label;
}

} // namespace

MemberPanel::MemberPanel(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("Panel4"));
    setFixedSize(289, 57);
    // Without this the Window colour set below would not be painted, because a child widget does
    // not fill its background by default.
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(192, 192, 192));
    setPalette(p);
    QFont small = font();
    small.setPixelSize(12);
    setFont(small);

    card_ = value("Label5", this);
    name_ = value("Label9", this);
    category_ = value("Label17", this);
    points_ = value("Label11", this);
    balance_ = value("Label13", this);
    rate_ = value("Label16", this);
    passwordCheck_ = new QLineEdit(this);
    passwordCheck_->setObjectName(QStringLiteral("Edit5"));
    // Hidden on its own account and left out of the grid, so it stays out of view when the panel
    // is shown.
    passwordCheck_->hide();

    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(6, 4, 6, 4);
    grid->setHorizontalSpacing(2);
    grid->setVerticalSpacing(0);
    const QList<QPair<QString, QLabel *>> cells = {
        {QStringLiteral("卡号："), card_},   {QStringLiteral("姓名："), name_},    {QStringLiteral("类别："), category_},
        {QStringLiteral("积分："), points_}, {QStringLiteral("余额："), balance_}, {QStringLiteral("折扣："), rate_},
    };
    for (int i = 0; i < cells.size(); ++i) {
        // Three pairs to a row: index 4, the balance, gets its caption in row 1, column 2 and its
        // value in column 3.
        grid->addWidget(caption(cells[i].first, this), i / 3, (i % 3) * 2);
        grid->addWidget(cells[i].second, i / 3, (i % 3) * 2 + 1);
    }
    // An explicit hide keeps the panel from appearing together with its parent window.
    QFrame::hide();
}

void MemberPanel::show(const SelectedMember &member)
{
    card_->setText(member.cardNumber);
    name_->setText(member.name);
    points_->setText(member.points);
    balance_->setText(member.balance);
    category_->setText(member.category);
    rate_->setText(member.rate);
    passwordCheck_->setText(member.passwordHash);
    setVisible(member.attached);
}

} // namespace lb
