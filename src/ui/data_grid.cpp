#include "ui/data_grid.h"

#include "ui/grid_delegate.h"
#include "ui/grid_footer.h"
#include "ui/grid_header.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>
#include <numeric>

namespace lb {

namespace {

constexpr int RowNumberWidth = 40;

} // namespace

DataGrid::DataGrid(QWidget *parent)
    : QWidget(parent), view_(new QTableView(this)), header_(new GridHeader(view_)), delegate_(new GridDelegate(view_)),
      footer_(new GridFooter(view_, this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(view_);
    layout->addWidget(footer_);

    view_->setHorizontalHeader(header_);
    view_->setItemDelegate(delegate_);
    view_->verticalHeader()->hide();
    view_->setFrameShape(QFrame::NoFrame);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setWordWrap(false);
    view_->viewport()->installEventFilter(this);
    setReadOnly(true);

    connect(header_, &QHeaderView::sectionClicked, this, [this](int column) {
        if (model_)
            model_->sortByColumn(column);
    });
    auto refreshFooter = [this] { footer_->update(); };
    connect(header_, &QHeaderView::sectionResized, footer_, refreshFooter);
    connect(header_, &QHeaderView::sectionMoved, footer_, refreshFooter);
    connect(view_->horizontalScrollBar(), &QScrollBar::valueChanged, footer_, refreshFooter);
}

void DataGrid::setModel(QueryModel *model)
{
    if (model == model_)
        return;
    if (model_)
        disconnect(model_, nullptr, this, nullptr);
    showSorting(model && model->isSorting());
    model_ = model;
    // The view makes a new selection model for each model; the old one would go on
    // reporting moves of a model this grid no longer shows.
    QItemSelectionModel *oldSelection = view_->selectionModel();
    view_->setModel(model);
    delete oldSelection;
    if (!model)
        return;
    connect(model, &QueryModel::currentRecordChanged, this, &DataGrid::showCurrentRecord);
    connect(model, &QueryModel::footersChanged, footer_, qOverload<>(&QWidget::update));
    connect(model, &QueryModel::sortingChanged, this, &DataGrid::showSorting);
    // A reset gives the title row its default section sizes back.
    connect(model, &QAbstractItemModel::modelReset, this, [this] {
        fittedWidth_ = -1;
        fitColumns();
    });
    // Hangs on the selection model that setModel() just made, so it has to come after that call;
    // the connection ends when that selection model is deleted.
    connect(view_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &current) {
        if (current.isValid())
            model_->setCurrentRecord(current.row());
    });
    fittedWidth_ = -1;
    fitColumns();
    showCurrentRecord(model->currentRecord());
    footer_->update();
}

// Moving the current row here comes back through currentRowChanged as the same record; the
// comparison with the target stops a second round. A negative record leaves the view as it is.
void DataGrid::showCurrentRecord(int record)
{
    if (record < 0)
        return;
    const QModelIndex current = view_->currentIndex();
    // Keeps the current column; with no current cell yet it takes column 1, as column 0 holds the
    // row numbers.
    const QModelIndex target = model_->index(record, current.isValid() ? current.column() : 1);
    if (current != target)
        view_->selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    view_->scrollTo(target);
}

// The window's own keys come after this grid's filter, installed last: Esc stops the
// sort rather than closing the window.
void DataGrid::showSorting(bool sorting)
{
    if (sorting == !footer_->notice().isEmpty())
        return;
    if (sorting) {
        setCursor(Qt::BusyCursor);
        footer_->setNotice(model_->isReadingBlock() ? QStringLiteral("正在读取…") : QStringLiteral("正在排序…"));
        qApp->installEventFilter(this);
    } else {
        unsetCursor();
        footer_->setNotice(QString());
        qApp->removeEventFilter(this);
    }
}

void DataGrid::setKeyColumn(int column)
{
    keyColumn_ = column;
    header_->setKeyColumn(column);
    delegate_->setKeyColumn(column);
    view_->viewport()->update();
}

void DataGrid::setTitleColor(int column, const QColor &color)
{
    header_->setTitleColor(column, color);
}

QColor DataGrid::titleColor(int column) const
{
    return header_->titleColor(column);
}

void DataGrid::setReadOnly(bool readOnly)
{
    view_->setEditTriggers(readOnly ? QAbstractItemView::NoEditTriggers
                                    : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                          | QAbstractItemView::AnyKeyPressed);
    // A read-only list (the till's) leaves the keyboard with the entry field.
    view_->setFocusPolicy(readOnly ? Qt::NoFocus : Qt::StrongFocus);
}

QString DataGrid::footerText(int column) const
{
    return model_ ? model_->footerText(column) : QString();
}

QString DataGrid::footerNotice() const
{
    return footer_->notice();
}

bool DataGrid::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == view_->viewport() && event->type() == QEvent::Resize)
        fitColumns();
    // While a sort runs the filter also sees objects that are not widgets, so the type is checked
    // before the cast. The window comparison leaves Esc in other windows alone.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape && model_
        && model_->isSorting() && watched->isWidgetType() && static_cast<QWidget *>(watched)->window() == window()) {
        model_->cancelSort();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Widths in proportion to the columns' design widths, summing to the viewport's width; a
// column with a sum under it is never narrower than a year's figure needs, the others
// giving up the room in proportion (unless even those minimums do not fit).
void DataGrid::fitColumns()
{
    const int total = view_->viewport()->width();
    if (!model_ || total == fittedWidth_)
        return;
    fittedWidth_ = total;
    QList<qint64> weights{RowNumberWidth};
    QList<int> minimums{0};
    const int figure = GridFooter::figureWidth(fontMetrics());
    for (const GridColumn &c : model_->columns()) {
        weights << c.width;
        minimums << (c.footer == Footer::Sum ? figure : 0);
    }
    QList<bool> atMinimum(weights.size(), false);
    const qint64 allMinimums = std::accumulate(minimums.begin(), minimums.end(), qint64(0));
    QList<qint64> widths(weights.size());
    for (bool settled = false; !settled;) {
        qint64 room = total, weight = 0;
        for (int i = 0; i < weights.size(); ++i) {
            room -= atMinimum[i] ? minimums[i] : 0;
            weight += atMinimum[i] ? 0 : weights[i];
        }
        settled = true;
        for (int i = 0; i < weights.size(); ++i) {
            widths[i] = atMinimum[i] ? minimums[i] : (weight > 0 ? room * weights[i] / weight : 0);
            if (!atMinimum[i] && widths[i] < minimums[i] && allMinimums <= total) {
                atMinimum[i] = true;
                settled = false;
            }
        }
    }
    // The rounding's remainder goes to the last column, so that the widths fill the viewport.
    widths.last() += total - std::accumulate(widths.begin(), widths.end(), qint64(0));
    for (int i = 0; i < widths.size(); ++i)
        header_->resizeSection(i, int(widths[i]));
}

} // namespace lb
