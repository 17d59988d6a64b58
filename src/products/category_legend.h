#pragma once

#include <QLabel>

namespace lb {

// The purple line under a list that names the product categories by number.
inline QLabel *makeCategoryLegend(QWidget *parent)
{
    auto *legend = new QLabel(QStringLiteral("类别说明：1:其它,2:小食品,3:熟食,4:日用品,5:调料,6:饮料,7:乳制品,"
                                             "8:粮油,9:糕点,10:烟酒,11:冷冻,12:果蔬,13:家电,14:化工"),
                              parent);
    legend->setStyleSheet(QStringLiteral("color: purple;"));
    return legend;
}

} // namespace lb
