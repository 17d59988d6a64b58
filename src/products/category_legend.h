#pragma once

#include <QLabel>
#include <QStringList>

namespace lb {

// The product categories 1 to 14 by name, as the legend names them.
inline const QStringList &categoryNames()
{
    static const QStringList names{QStringLiteral("其它"),   QStringLiteral("小食品"), QStringLiteral("熟食"),
                                   QStringLiteral("日用品"), QStringLiteral("调料"),   QStringLiteral("饮料"),
                                   QStringLiteral("乳制品"), QStringLiteral("粮油"),   QStringLiteral("糕点"),
                                   QStringLiteral("烟酒"),   QStringLiteral("冷冻"),   QStringLiteral("果蔬"),
                                   QStringLiteral("家电"),   QStringLiteral("化工")};
    return names;
}

// "6:饮料"; a number outside 1 to 14 stands alone.
inline QString categoryLabel(int category)
{
    const QString number = QString::number(category);
    if (category < 1 || category > categoryNames().size())
        return number;
    return number + u':' + categoryNames().at(category - 1);
}

// The purple line under a list that names the product categories by number.
inline QLabel *makeCategoryLegend(QWidget *parent)
{
    QStringList entries;
    for (int category = 1; category <= categoryNames().size(); ++category)
        entries << categoryLabel(category);
    auto *legend = new QLabel(QStringLiteral("类别说明：") + entries.join(u','), parent);
    legend->setStyleSheet(QStringLiteral("color: purple;"));
    return legend;
}

} // namespace lb
