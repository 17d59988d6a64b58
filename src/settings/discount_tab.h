#pragma once

#include "core/decimal.h"

#include <QWidget>
#include <optional>

class QLineEdit;

namespace lb {

class PromotionWindow;

// "促销设置": the store-wide discount rate that item entry applies to every product that
// takes discounts.
class DiscountTab : public QWidget {
    Q_OBJECT

public:
    explicit DiscountTab(QWidget *parent = nullptr);

    // Shows the stored rate with two decimals; a rate without value leaves the box.
    void load(const std::optional<Decimal> &rate);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void save();

    QLineEdit *rate_ = nullptr;
    PromotionWindow *promotionWindow_ = nullptr; // made at its first opening
};

} // namespace lb
