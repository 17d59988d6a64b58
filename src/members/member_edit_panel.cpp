/*
 * Shows the list's selected member in a form and writes the edited fields back. open() fills the
 * form through showSelected() and brings the panel up; while it is visible, a selectionChanged
 * from the list fills it again, so form and selection stay on the same member. saveAndClose()
 * hands the texts to saveMemberEdit(), then hides the panel and reloads the list.
 */
#include "members/member_edit_panel.h"

#include "core/action_error.h"
#include "members/birthday_edit.h"
#include "members/member_list.h"
#include "members/member_register.h"
#include "ui/form_controls.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

namespace lb {

MemberEditPanel::MemberEditPanel(MemberList &list, QWidget *parent)
    : FloatingPanel("editPanel", QStringLiteral("修改会员信息"), parent), list_(list),
      card_(namedReadOnlyEdit("editCard", this)), name_(namedLineEdit("editName", this)),
      sex_(namedDropDown("editSex", {QStringLiteral("男"), QStringLiteral("女")}, QStringLiteral("男"), this)),
      phone_(namedLineEdit("editPhone", this)), category_(namedDropDown("editCategory", {}, QString(), this)),
      birthday_(new BirthdayEdit(QStringLiteral("editBirthday"), this)), expiry_(namedDateEdit("editExpiry", this)),
      password_(namedPasswordEdit("editPassword", this))
{
    QPushButton *save = namedButton("editSave", QStringLiteral("保存并退出"), this);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("卡号"), card_);
    form->addRow(QStringLiteral("姓名"), name_);
    form->addRow(QStringLiteral("性别"), sex_);
    form->addRow(QStringLiteral("电话"), phone_);
    form->addRow(QStringLiteral("类别"), category_);
    form->addRow(QStringLiteral("生日"), birthday_);
    form->addRow(QStringLiteral("有效期"), expiry_);
    form->addRow(QStringLiteral("设置密码"), password_);
    form->addRow(QString(), save);
    body()->addLayout(form);

    connect(save, &QPushButton::clicked, this, &MemberEditPanel::saveAndClose);
    // A hidden panel is left alone, since open() fills it afresh. Filling a visible one replaces
    // whatever was typed but not saved.
    connect(&list_, &MemberList::selectionChanged, this, [this] {
        if (isVisible())
            showSelected();
    });
}

void MemberEditPanel::setCategoryNames(const QStringList &names)
{
    replaceChoices(category_, names);
}

void MemberEditPanel::open()
{
    if (!list_.hasSelection())
        return;
    showSelected();
    showOverList();
}

void MemberEditPanel::showSelected()
{
    card_->setText(list_.selected("id").toString());
    name_->setText(list_.selected("mc").toString());
    sex_->setEditText(list_.selected("xb").toString());
    phone_->setText(list_.selected("dh").toString());
    category_->setEditText(list_.selected("jb").toString());
    birthday_->setBirthday(memberDate(list_.selected("sr"), QDate()));
    // A member without a readable expiry shows 2099-10-10, and saving then stores that day; a
    // missing birthday stays none.
    expiry_->setDate(memberDate(list_.selected("dqrq"), kDefaultExpiry));
    password_->clear();
}

void MemberEditPanel::saveAndClose()
{
    // The card box is empty when the list lost its selected member while the panel was open.
    if (card_->text().isEmpty())
        return;
    const MemberEdit
        edit{card_->text(),     name_->text(),         sex_->currentText(), phone_->text(), category_->currentText(),
             password_->text(), birthday_->birthday(), expiry_->date()};
    // When the save fails, the panel stays open with what was typed.
    if (!runAction([&] { saveMemberEdit(edit); }))
        return;
    password_->clear();
    // Hidden before the reload, so that the reload's selectionChanged does not fill the form
    // again. The reload is an action of its own: its failure does not undo the save.
    hide();
    runAction([this] { list_.reload(); });
}

} // namespace lb
