#pragma once

#include <QColor>
#include <QHash>
#include <QHeaderView>

namespace lb {

class QueryModel;

// The title row of a DataGrid: 20 pixels high, titles centred, the model's sort
// markers drawn as up/down arrows, the key column's title drawn as a push button
// with a tooltip when its text is cut off.
class GridHeader : public QHeaderView {
    Q_OBJECT

public:
    explicit GridHeader(QWidget *parent = nullptr);

    void setKeyColumn(int column);
    // A title drawn in its own colour (the stock list's red "库存量").
    void setTitleColor(int column, const QColor &color);
    QColor titleColor(int column) const { return titleColors_.value(column, palette().color(QPalette::ButtonText)); }
    QSize sizeHint() const override;

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
    bool viewportEvent(QEvent *event) override;

private:
    // The full title when the key column's title does not fit its section, else empty.
    QString cutOffTitle(int logicalIndex) const;
    QRect titleRect(const QRect &section, int logicalIndex) const;
    const QueryModel *queryModel() const;

    int keyColumn_ = -1;
    QHash<int, QColor> titleColors_;
};

} // namespace lb
