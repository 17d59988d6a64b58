/*
 * Edits one discount rate for the whole shop and gives access to the promotions dialog. The text
 * box is the only place the rate lives here: load writes it there, the event filter restricts what
 * can be typed, and save parses the text again. Pasted text does not pass the filter's character
 * test, so save still has to handle text that is no rate.
 */
#include "settings/discount_tab.h"

#include "core/action_error.h"
#include "core/dialogs.h"
#include "promotions_window/promotion_window.h"
#include "settings/settings_widgets.h"
#include "settings/store_discount.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>

namespace lb {

DiscountTab::DiscountTab(QWidget *parent) : QWidget(parent)
{
    rate_ = new QLineEdit(QStringLiteral("1"), this);
    rate_->setObjectName(QStringLiteral("storeDiscount"));
    rate_->setFixedWidth(80);
    rate_->installEventFilter(this);
    QPushButton *save = settingsButton(QStringLiteral("保存"), "saveDiscount", this);
    connect(save, &QPushButton::clicked, this, &DiscountTab::save);

    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("全场打折"), this));
    row->addWidget(rate_);
    row->addWidget(save);
    row->addStretch(1);
    QPushButton *promotions = settingsButton(QStringLiteral("促销管理"), "openPromotions", this);
    connect(promotions, &QPushButton::clicked, this, [this] {
        // The dialog is made once and kept as a child of this tab. Its content is read again
        // before each opening, and when that reading fails it does not open.
        if (!promotionWindow_)
            promotionWindow_ = new PromotionWindow(this);
        if (runAction([this] { promotionWindow_->reload(); }))
            promotionWindow_->exec();
    });

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(redLabel(QStringLiteral("0.9表示9折"), this));
    layout->addSpacing(16);
    auto *promotionRow = new QHBoxLayout;
    promotionRow->addWidget(promotions);
    promotionRow->addStretch(1);
    layout->addLayout(promotionRow);
    QLabel *rule = redLabel(QStringLiteral("参加促销的商品按促销价结算，不再享受会员折扣和全场打折；"
                                           "一件商品只参加一个促销，按对顾客最优惠的方式计算。"),
                            this);
    rule->setObjectName(QStringLiteral("promotionRule"));
    rule->setWordWrap(true);
    layout->addWidget(rule);
    layout->addStretch(1);
}

void DiscountTab::load(const std::optional<Decimal> &rate)
{
    // Without a rate the box keeps its text, which is 1 until something else is put in.
    if (rate)
        rate_->setText(rate->toFixed(2));
}

// Only the digits 0 to 9, the point and Backspace are typed into the box; every other
// character, Enter included, is dropped. Keys that type no character (arrows, Tab, Esc,
// the paste shortcut) work as usual.
bool DiscountTab::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != rate_ || event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    // This test must come before the one for control characters, because Enter carries one too and
    // would be let through there.
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
        return true;
    const QString text = key->text();
    // Backspace and Ctrl combinations carry a control character, arrows carry no text; false hands
    // them on to the box.
    if (text.isEmpty() || text[0].category() == QChar::Other_Control)
        return false;
    // True swallows the key: "5" gives false and is typed, "," gives true and is lost. Text longer
    // than one unit is swallowed as well.
    return !(text.size() == 1 && ((text[0] >= u'0' && text[0] <= u'9') || text[0] == u'.'));
}

void DiscountTab::save()
{
    std::optional<Decimal> rate;
    if (!runAction([&] { rate = parseStoreDiscount(rate_->text()); }))
        return;
    // Two failures are kept apart: an error thrown while parsing has already ended the method,
    // while an empty result means the text is no rate and is quoted in the message.
    if (!rate) {
        dialogs().message(QStringLiteral("“%1”不是有效的折扣，请输入数字，例如 0.9。").arg(rate_->text()));
        return;
    }
    if (runAction([&] { saveStoreDiscount(*rate); }))
        dialogs().message(QStringLiteral("折扣修改成功！"));
}

} // namespace lb
