#pragma once

#include "promotions/promotion.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;

namespace lb {

// One promotion's fields: name, kind and figures, days, hours and weekdays, the products
// it covers, who. "保存" accepts only a promotion promotionRefusal lets through.
class PromotionEditor : public QDialog {
    Q_OBJECT

public:
    explicit PromotionEditor(QWidget *parent = nullptr);

    void load(const Promotion &promotion);
    // The fields as a promotion, or the reason they are not one.
    Promotion promotion(QString *refusal) const;

private:
    void save();

    int id_ = 0;
    QLineEdit *name_ = nullptr;
    QComboBox *kind_ = nullptr;
    QDateEdit *firstDay_ = nullptr;
    QDateEdit *lastDay_ = nullptr;
    QLineEdit *hours_ = nullptr;
    QList<QCheckBox *> weekdays_;
    QComboBox *coverage_ = nullptr;
    QLineEdit *covered_ = nullptr;
    QCheckBox *membersOnly_ = nullptr;
    QLineEdit *memberCategory_ = nullptr;
    QCheckBox *enabled_ = nullptr;
    QLineEdit *price_ = nullptr;
    QLineEdit *count_ = nullptr;
    QLineEdit *free_ = nullptr;
    QLineEdit *threshold_ = nullptr;
    QLineEdit *off_ = nullptr;
    QCheckBox *perThreshold_ = nullptr;
};

} // namespace lb
