/*
 * Shows the selected member and turns two typed amounts into a recorded top-up. The member fields
 * follow the list's selection signal, while the confirm button passes the selected card and the
 * raw texts to topUpMember, which either refuses with a message or returns the record. Only a
 * recorded top-up reloads the list, hides the panel and may print a receipt.
 */
#include "members/top_up_panel.h"

#include "core/action_error.h"
#include "core/dialogs.h"
#include "members/member_list.h"
#include "members/member_top_up.h"
#include "members/top_up_receipt.h"
#include "ui/amount_field.h"
#include "ui/enter_moves.h"
#include "ui/form_controls.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace lb {

// Each change of the received amount overwrites the credited one, so the bonus has to be typed
// last: 100 received sets 100 credited, raising that to 120 gives a bonus of 20, and editing the
// received amount again discards the 120.
TopUpPanel::TopUpPanel(MemberList &list, QWidget *parent)
    : FloatingPanel("topUpPanel", QStringLiteral("会员充值"), parent), list_(list),
      card_(namedReadOnlyEdit("topUpCard", this)), name_(namedReadOnlyEdit("topUpName", this)),
      received_(namedLineEdit("receivedEdit", this)), credited_(namedLineEdit("creditedEdit", this)),
      print_(new QCheckBox(QStringLiteral("打印小票"), this))
{
    print_->setObjectName(QStringLiteral("printReceiptBox"));
    makeAmountField(received_);
    makeAmountField(credited_);
    QPushButton *confirm = namedButton("topUpConfirm", QStringLiteral("充值"), this);
    QPushButton *close = namedButton("topUpClose", QStringLiteral("退出"), this);

    auto *member = new QHBoxLayout;
    member->addWidget(new QLabel(QStringLiteral("卡号"), this));
    member->addWidget(card_);
    member->addWidget(new QLabel(QStringLiteral("姓名"), this));
    member->addWidget(name_);
    auto *amounts = new QHBoxLayout;
    amounts->addWidget(new QLabel(QStringLiteral("收款"), this));
    amounts->addWidget(received_);
    amounts->addWidget(new QLabel(QStringLiteral("元，实充"), this));
    amounts->addWidget(credited_);
    amounts->addWidget(new QLabel(QStringLiteral("元"), this));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(print_);
    buttons->addStretch(1);
    buttons->addWidget(confirm);
    buttons->addWidget(close);
    body()->addLayout(member);
    body()->addLayout(amounts);
    body()->addLayout(buttons);

    // The credited amount starts as the amount received; raising it gives a bonus.
    connect(received_, &QLineEdit::textChanged, credited_, &QLineEdit::setText);
    auto *enter = new EnterMoves(this);
    enter->move(received_, credited_);
    enter->move(credited_, confirm);
    connect(confirm, &QPushButton::clicked, this, &TopUpPanel::topUp);
    connect(close, &QPushButton::clicked, this, &QWidget::hide);
    connect(&list_, &MemberList::selectionChanged, this, &TopUpPanel::showSelected);
    // The signal reports only later changes, so the present selection is shown once here.
    showSelected();
}

void TopUpPanel::showSelected()
{
    card_->setText(list_.selected("id").toString());
    name_->setText(list_.selected("mc").toString());
}

// There are two ways to fail: an action that runAction reports as failed, and a refusal carried in
// the outcome. Both leave the panel open with the typed amounts intact.
void TopUpPanel::topUp()
{
    TopUpOutcome outcome;
    if (!runAction([&] { outcome = topUpMember(list_.selectedCard(), received_->text(), credited_->text()); }))
        return;
    if (!outcome.done) {
        dialogs().message(outcome.refusal);
        return;
    }
    // The top-up is already recorded, so the reload runs as its own action and its result is
    // ignored; a failed reload must not hold back the receipt.
    runAction([this] { list_.reload(); });
    hide();
    if (print_->isChecked())
        printTopUpReceipt(*outcome.done);
}

} // namespace lb
