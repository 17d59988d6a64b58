#pragma once

#include "members/floating_panel.h"

class QLineEdit;

namespace lb {

class ExcludedProductsBox;

// "积分设置": the products that earn no points, and the points rate.
class PointsSettingsPanel : public FloatingPanel {
    Q_OBJECT

public:
    explicit PointsSettingsPanel(QWidget *parent);

    // "设置" beside the initial points: loads the list and the rate, then shows the panel.
    void open();

private:
    void saveAndClose();

    ExcludedProductsBox *exclusions_;
    QLineEdit *rate_;
};

} // namespace lb
