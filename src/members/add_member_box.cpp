#include "members/add_member_box.h"

#include "core/action_error.h"
#include "core/clock.h"
#include "core/dialogs.h"
#include "members/member_list.h"
#include "members/member_register.h"
#include "ui/enter_moves.h"
#include "ui/form_controls.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace lb {

AddMemberBox::AddMemberBox(MemberList &list, QWidget *parent)
    : QGroupBox(QStringLiteral("增加会员"), parent), list_(list), card_(namedLineEdit("cardEdit", this)),
      name_(namedLineEdit("nameEdit", this)),
      sex_(namedDropDown("sexBox", {QStringLiteral("男"), QStringLiteral("女")}, QStringLiteral("男"), this)),
      phone_(namedLineEdit("phoneEdit", this)), birthday_(namedDateEdit("birthdayEdit", this)),
      category_(namedDropDown("categoryBox", {}, QStringLiteral("VIP"), this)),
      password_(namedPasswordEdit("passwordEdit", this)), confirmation_(namedPasswordEdit("confirmEdit", this)),
      points_(namedLineEdit("pointsEdit", this, QStringLiteral("0"))), expiry_(namedDateEdit("expiryEdit", this))
{
    setObjectName(QStringLiteral("addBox"));
    birthday_->setDate(Clock::now().date());
    expiry_->setDate(kDefaultExpiry);
    QPushButton *categorySettings = namedButton("categorySettingsButton", QStringLiteral("设置"), this);
    QPushButton *pointsSettings = namedButton("pointsSettingsButton", QStringLiteral("设置"), this);
    QPushButton *add = namedButton("addMemberButton", QStringLiteral("增加会员"), this);

    auto *grid = new QGridLayout(this);
    auto label = [this](const char *text) { return new QLabel(QString::fromUtf8(text), this); };
    grid->addWidget(label("会员卡号"), 0, 0);
    grid->addWidget(card_, 0, 1);
    grid->addWidget(label("姓名"), 0, 2);
    grid->addWidget(name_, 0, 3);
    grid->addWidget(label("性别"), 0, 4);
    grid->addWidget(sex_, 0, 5);
    grid->addWidget(label("电话"), 0, 6);
    grid->addWidget(phone_, 0, 7);
    grid->addWidget(label("生日"), 0, 8);
    grid->addWidget(birthday_, 0, 9);
    grid->addWidget(label("类别"), 1, 0);
    auto *categoryLine = new QHBoxLayout;
    categoryLine->addWidget(category_, 1);
    categoryLine->addWidget(categorySettings);
    grid->addLayout(categoryLine, 1, 1);
    grid->addWidget(label("设置密码"), 1, 2);
    grid->addWidget(password_, 1, 3);
    grid->addWidget(label("确认密码"), 1, 4);
    grid->addWidget(confirmation_, 1, 5);
    grid->addWidget(label("积分"), 1, 6);
    auto *pointsLine = new QHBoxLayout;
    pointsLine->addWidget(points_, 1);
    pointsLine->addWidget(pointsSettings);
    grid->addLayout(pointsLine, 1, 7);
    grid->addWidget(label("有效期"), 1, 8);
    grid->addWidget(expiry_, 1, 9);
    grid->addWidget(add, 0, 10, 2, 1);

    auto *enter = new EnterMoves(this);
    enter->move(card_, confirmation_); // the shop's order: not on to the name
    for (QWidget *from : {static_cast<QWidget *>(name_), static_cast<QWidget *>(password_),
                          static_cast<QWidget *>(confirmation_)})
        enter->move(from, sex_);
    enter->move(sex_, phone_);
    enter->move(category_, phone_);
    enter->move(phone_, add);
    enter->move(points_, add);

    connect(add, &QPushButton::clicked, this, &AddMemberBox::addMember);
    connect(categorySettings, &QPushButton::clicked, this, &AddMemberBox::categorySettingsRequested);
    connect(pointsSettings, &QPushButton::clicked, this, &AddMemberBox::pointsSettingsRequested);
}

void AddMemberBox::setCategoryNames(const QStringList &names)
{
    replaceChoices(category_, names);
}

void AddMemberBox::addMember()
{
    const NewMemberInput input{card_->text(),     name_->text(),         sex_->currentText(),
                               category_->currentText(), phone_->text(), password_->text(),
                               confirmation_->text(),    points_->text(), birthday_->date(),
                               expiry_->date()};
    QString refusal;
    if (!runAction([&] { refusal = lb::addMember(input); }))
        return;
    if (!refusal.isEmpty()) {
        dialogs().message(refusal);
        return;
    }
    card_->clear();
    name_->clear();
    points_->clear();
    phone_->clear();
    runAction([this] { list_.reload(); });
}

} // namespace lb
