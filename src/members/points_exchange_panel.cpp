/*
 * Shows the selected member's card, name and points in read-only fields and applies a typed change
 * to the points. The fields follow the list's selection signal, while saving passes the card the
 * list has selected, not the shown text, to exchangePoints. The panel hides only after the change
 * went through; otherwise it stays open with the typed text in place.
 */
#include "members/points_exchange_panel.h"

#include "core/action_error.h"
#include "core/dialogs.h"
#include "members/member_list.h"
#include "members/points_exchange.h"
#include "ui/form_controls.h"
#include "ui/query_model.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace lb {

PointsExchangePanel::PointsExchangePanel(MemberList &list, QWidget *parent)
    : FloatingPanel("exchangePanel", QStringLiteral("积分兑换"), parent), list_(list),
      card_(namedReadOnlyEdit("exchangeCard", this)), name_(namedReadOnlyEdit("exchangeName", this)),
      points_(namedReadOnlyEdit("exchangePoints", this)), change_(namedLineEdit("changeEdit", this))
{
    auto *hint = new QLabel(QStringLiteral("负数为减"), this);
    hint->setStyleSheet(QStringLiteral("color: red;"));
    QPushButton *save = namedButton("exchangeSave", QStringLiteral("保存并退出"), this);
    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("卡号"), this), 0, 0);
    grid->addWidget(card_, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("姓名"), this), 1, 0);
    grid->addWidget(name_, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("积分"), this), 2, 0);
    grid->addWidget(points_, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("增减"), this), 3, 0);
    grid->addWidget(change_, 3, 1);
    grid->addWidget(hint, 3, 2);
    grid->addWidget(save, 4, 1);
    body()->addLayout(grid);

    connect(save, &QPushButton::clicked, this, &PointsExchangePanel::saveAndClose);
    connect(&list_, &MemberList::selectionChanged, this, &PointsExchangePanel::showSelected);
    // The signal reports only later changes, so the member already selected at construction is
    // filled in here.
    showSelected();
}

void PointsExchangePanel::showSelected()
{
    card_->setText(list_.selected("id").toString());
    name_->setText(list_.selected("mc").toString());
    const QVariant points = list_.selected("ye");
    points_->setText(displayText(points));
}

void PointsExchangePanel::saveAndClose()
{
    QString refusal;
    // Two outcomes keep the panel open: runAction returns false when the action failed, while a
    // refusal is text from a call that ended normally and still has to be shown.
    if (!runAction([&] { refusal = exchangePoints(list_.selectedCard(), change_->text()); }))
        return;
    if (!refusal.isEmpty()) {
        dialogs().message(refusal);
        return;
    }
    // The points are already stored, so the result is not checked: a failed reload does not keep
    // the panel open.
    runAction([this] { list_.reloadInPlace(); });
    hide();
}

} // namespace lb
