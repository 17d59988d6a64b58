/*
 * Builds the form for a new member and turns its contents into one registration call. The
 * constructor creates and lays out the boxes, sets where Enter leads from them and passes clicks
 * on the two settings buttons on as signals. The category choices arrive from outside through
 * setCategoryNames. A click on the add button gathers the boxes into one input for lb::addMember;
 * once that is accepted, the typed texts are emptied and the member list is reloaded.
 */
#include "members/add_member_box.h"

#include "core/action_error.h"
#include "core/dialogs.h"
#include "members/birthday_edit.h"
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
      phone_(namedLineEdit("phoneEdit", this)), birthday_(new BirthdayEdit(QStringLiteral("birthdayEdit"), this)),
      category_(namedDropDown("categoryBox", {}, QStringLiteral("VIP"), this)),
      password_(namedPasswordEdit("passwordEdit", this)), confirmation_(namedPasswordEdit("confirmEdit", this)),
      points_(namedLineEdit("pointsEdit", this, QStringLiteral("0"))), expiry_(namedDateEdit("expiryEdit", this))
{
    setObjectName(QStringLiteral("addBox"));
    expiry_->setDate(kDefaultExpiry);
    QPushButton *categorySettings = namedButton("categorySettingsButton", QStringLiteral("设置"), this);
    QPushButton *pointsSettings = namedButton("pointsSettingsButton", QStringLiteral("设置"), this);
    QPushButton *add = namedButton("addMemberButton", QStringLiteral("增加会员"), this);

    auto *grid = new QGridLayout(this);
    // Two rows of five captioned boxes; a box with a "设置" shares its cell with it.
    auto addBox = [this, grid](int row, int place, const char *caption, QWidget *box, QPushButton *settings = nullptr) {
        // Each place takes two grid columns, caption then box: place 4 fills columns 8 and 9,
        // which leaves column 10 for the add button across both rows.
        grid->addWidget(new QLabel(QString::fromUtf8(caption), this), row, 2 * place);
        if (!settings) {
            grid->addWidget(box, row, 2 * place + 1);
            return;
        }
        auto *line = new QHBoxLayout;
        line->addWidget(box, 1);
        line->addWidget(settings);
        grid->addLayout(line, row, 2 * place + 1);
    };
    addBox(0, 0, "会员卡号", card_);
    addBox(0, 1, "姓名", name_);
    addBox(0, 2, "性别", sex_);
    addBox(0, 3, "电话", phone_);
    addBox(0, 4, "生日", birthday_);
    addBox(1, 0, "类别", category_, categorySettings);
    addBox(1, 1, "设置密码", password_);
    addBox(1, 2, "确认密码", confirmation_);
    addBox(1, 3, "积分", points_, pointsSettings);
    addBox(1, 4, "有效期", expiry_);
    grid->addWidget(add, 0, 10, 2, 1);

    auto *enter = new EnterMoves(this);
    enter->move(card_, confirmation_); // the shop's order: not on to the name
    // From the card box Enter thus leads to the confirmation, then sex, phone and the add button.
    for (QWidget *from :
         {static_cast<QWidget *>(name_), static_cast<QWidget *>(password_), static_cast<QWidget *>(confirmation_)})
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
    // The emptiness test below comes first because first() needs an element; with no names the box
    // keeps its text.
    replaceChoices(category_, names);
    // "VIP" stays only where the shop has that category; else the shop's first one.
    if (!names.isEmpty() && !names.contains(category_->currentText()))
        category_->setEditText(names.first());
}

void AddMemberBox::addMember()
{
    // The values are matched by position, and most are strings, so two swapped entries would still
    // compile. Keep them in the order of NewMemberInput's fields.
    const NewMemberInput input{card_->text(),         name_->text(),     sex_->currentText(),   category_->currentText(),
                               phone_->text(),        password_->text(), confirmation_->text(), points_->text(),
                               birthday_->birthday(), expiry_->date()};
    QString refusal;
    // The lb:: is needed: a plain addMember would find this class's own method, which takes no
    // argument. A failed action or a refusal returns before the boxes are cleared, so the input
    // can be corrected and sent again.
    if (!runAction([&] { refusal = lb::addMember(input); }))
        return;
    if (!refusal.isEmpty()) {
        dialogs().message(refusal);
        return;
    }
    // The passwords too: the next member must not get this one's password unasked.
    for (QLineEdit *box : {card_, name_, points_, phone_, password_, confirmation_})
        box->clear();
    // Run as an action of its own, after the clearing: the member is already registered, so a
    // failed reload must not leave the boxes filled for a second add.
    runAction([this] { list_.reload(); });
}

} // namespace lb
