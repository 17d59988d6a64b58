/*
 * Edits the points rate beside the list of products that earn no points. Opening loads both from
 * the store; the save button passes only the rate to savePointsRate and hides the panel once that
 * is stored.
 */
#include "members/points_settings_panel.h"

#include "core/action_error.h"
#include "core/dialogs.h"
#include "members/excluded_products_box.h"
#include "members/points_rate.h"
#include "ui/form_controls.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace lb {

PointsSettingsPanel::PointsSettingsPanel(QWidget *parent)
    : FloatingPanel("pointsPanel", QStringLiteral("积分设置"), parent),
      exclusions_(new ExcludedProductsBox(Benefit::Points, QStringLiteral("不参与积分的商品"), QStringLiteral("points"),
                                          false, this)),
      rate_(namedLineEdit("rateEdit", this, QStringLiteral("1")))
{
    QPushButton *save = namedButton("pointsSave", QStringLiteral("保存并退出"), this);
    auto *rateLine = new QHBoxLayout;
    rateLine->addWidget(new QLabel(QStringLiteral("每消费"), this));
    rateLine->addWidget(rate_);
    rateLine->addWidget(new QLabel(QStringLiteral("元积1分"), this));
    rateLine->addStretch(1);
    rateLine->addWidget(save);
    body()->addWidget(exclusions_);
    body()->addLayout(rateLine);
    connect(save, &QPushButton::clicked, this, &PointsSettingsPanel::saveAndClose);
}

void PointsSettingsPanel::open()
{
    // The rate is read afresh at each opening, so text typed but not saved last time is replaced.
    // If reloading the list fails, the rate line is not reached and the field keeps its former
    // text. The panel is shown in either case.
    runAction([this] {
        exclusions_->reload();
        rate_->setText(pointsRateText());
    });
    showOverList();
}

void PointsSettingsPanel::saveAndClose()
{
    QString refusal;
    if (!runAction([&] { refusal = savePointsRate(rate_->text()); }))
        return;
    // A refused text stays in the field, ready to be corrected.
    if (!refusal.isEmpty()) {
        dialogs().message(refusal);
        return;
    }
    hide();
}

} // namespace lb
