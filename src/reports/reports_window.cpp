/*
 * Puts the report tabs, product maintenance and the charts into one dialog and connects their
 * filters to the report statements. The tabs are built once, in the constructor; a query reads its
 * filter fields when it is run, so later input counts without rebuilding anything. The scope
 * choice above the tabs switches the three report tabs between this till and the whole shop.
 * Opening the window resets the time ranges, and a day chosen in the charts leads back to the
 * journal. Closing goes through reject(), where product maintenance can hold it back.
 */
#include "reports/reports_window.h"

#include "core/action_error.h"
#include "core/clock.h"
#include "products/category_box.h"
#include "products/category_legend.h"
#include "products/product_maintenance_tab.h"
#include "reports/chart_tab.h"
#include "reports/report_columns.h"
#include "reports/report_tab.h"
#include "shop_server/window_server.h"
#include "store/payment_methods.h"
#include "ui/form_controls.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

namespace lb {
namespace {

// Whether the journal and the shift reports show the shop's other payment methods.
bool otherPaymentsShown()
{
    // The value stays false unless paymentMethodsInUse() returns one, so a failure handled within
    // runAction leaves the extra column out.
    bool shown = false;
    runAction([&] { shown = paymentMethodsInUse(); });
    return shown;
}

QLineEdit *filterField(const char *name, QWidget *parent)
{
    QLineEdit *field = namedLineEdit(QLatin1String(name), parent);
    field->setFixedWidth(100);
    return field;
}

// Stored times carry whole seconds.
QDateTime toSeconds(const QDateTime &time)
{
    // Drops the milliseconds: 10:15:30.750 becomes 10:15:30.
    return QDateTime(time.date(), QTime(time.time().hour(), time.time().minute(), time.time().second()));
}

TimeBounds timeBounds(const QDateTimeEdit *from, const QDateTimeEdit *to)
{
    // The times are taken as entered; a start later than the end is not swapped and matches no
    // row.
    return {from->dateTime(), to->dateTime()};
}

// A day picker stands for its whole day: from its first second to its last.
TimeBounds dayBounds(const QDateEdit *from, const QDateEdit *to)
{
    // Both ends are included in the query, so 23:59:59 covers the day as long as stored times have
    // no fraction of a second. Whatever time the pickers hold is ignored.
    return {QDateTime(from->date(), QTime(0, 0)), QDateTime(to->date(), QTime(23, 59, 59))};
}

} // namespace

ReportsWindow::ReportsWindow(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TForm4"));
    setWindowTitle(QStringLiteral("报表"));
    setWindowFlag(Qt::WindowMaximizeButtonHint); // the charts read better the larger they are
    resize(1000, 600);

    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("PageControl1"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(buildScopeChoice());
    layout->addWidget(tabs_);

    // Tabs appear in the order of these calls. The three report tabs must exist before the scope
    // can change, since showWholeShop() uses them without a check.
    buildJournalTab();
    buildProductSalesTab();
    products_ = new ProductMaintenanceTab(tabs_);
    tabs_->addTab(products_, QStringLiteral("商品管理"));
    buildShiftTab();
    buildChartTab();

    // The filter sits on the application because a key press goes to the focused child, not to
    // this dialog. It comes last, when the members it relies on are set.
    qApp->installEventFilter(this);
}

QWidget *ReportsWindow::buildScopeChoice()
{
    scopeChoice_ = new QWidget(this);
    localScope_ = new QRadioButton(QStringLiteral("本机"), scopeChoice_);
    localScope_->setObjectName(QStringLiteral("localScope"));
    localScope_->setChecked(true);
    shopScope_ = new QRadioButton(QStringLiteral("全店"), scopeChoice_);
    shopScope_->setObjectName(QStringLiteral("shopScope"));
    auto *layout = new QHBoxLayout(scopeChoice_);
    layout->setContentsMargins(6, 4, 6, 0);
    layout->addWidget(localScope_);
    layout->addWidget(shopScope_);
    layout->addStretch(1);
    // One connection serves both ways: radio buttons under one parent exclude each other, so
    // choosing "本机" unchecks this one and passes false. It is made after the initial choice, so
    // building the window does not call showWholeShop().
    connect(shopScope_, &QRadioButton::toggled, this, &ReportsWindow::showWholeShop);
    // A standalone till has no shop to show; the server is known once the program has started.
    scopeChoice_->setVisible(windowServer() != nullptr);
    return scopeChoice_;
}

void ReportsWindow::showWholeShop(bool wholeShop)
{
    // Product maintenance and the charts are not told of the scope. The switch runs no query; a
    // tab shows what it last loaded for that scope.
    for (ReportTab *tab : {journal_, productSales_, shifts_})
        tab->setWholeShop(wholeShop);
}

ReportsWindow::~ReportsWindow()
{
    qApp->removeEventFilter(this);
}

void ReportsWindow::buildJournalTab()
{
    // Read once and captured by both queries below, so that columns and statements agree for the
    // life of the window. A payment method put to use later shows up when the window is built
    // again.
    const bool otherPayments = otherPaymentsShown();
    journal_ = new ReportTab(salesJournalColumns(otherPayments), 1, QStringLiteral("收银流水"), tabs_);
    journalFrom_ = namedTimeEdit(QStringLiteral("DateTimePicker1"), journal_);
    journalTo_ = namedTimeEdit(QStringLiteral("DateTimePicker2"), journal_);
    journalOperator_ = filterField("Edit3", journal_);
    journalMember_ = filterField("Edit6", journal_);
    journalMember_->setToolTip(QStringLiteral("可输入卡号、姓名"));
    journal_->addFilter(journalFrom_);
    journal_->addFilter(journalTo_, QStringLiteral("至"));
    journal_->addFilter(journalOperator_, QStringLiteral("操作员"));
    journal_->addFilter(journalMember_, QStringLiteral("会员信息"));
    journal_->addButtons("Button1", "Button8");
    // The fields are read when the query runs, not here. Both queries take the same ones, so
    // switching scope keeps the filters.
    journal_->setQuery([this, otherPayments] {
        return salesJournalQuery(timeBounds(journalFrom_, journalTo_), journalMember_->text(), journalOperator_->text(),
                                 otherPayments);
    });
    journal_->setShopQuery([this, otherPayments] {
        return shopSalesJournalQuery(timeBounds(journalFrom_, journalTo_), journalMember_->text(), journalOperator_->text(),
                                     otherPayments);
    });
    // Enter in a text filter works like the query button; the time pickers are not connected.
    for (QLineEdit *field : {journalOperator_, journalMember_})
        connect(field, &QLineEdit::returnPressed, journal_, &ReportTab::runQuery);
    tabs_->addTab(journal_, QStringLiteral("收银流水"));
}

void ReportsWindow::buildProductSalesTab()
{
    productSales_ = new ReportTab(productSalesColumns(), 2, QStringLiteral("商品销售"), tabs_);
    salesFrom_ = namedDateEdit(QStringLiteral("DateTimePicker3"), productSales_);
    salesTo_ = namedDateEdit(QStringLiteral("DateTimePicker4"), productSales_);
    salesOperator_ = filterField("Edit4", productSales_);
    salesCode_ = filterField("Edit2", productSales_);
    // Overrides the width set by filterField() to give product codes more room.
    salesCode_->setFixedWidth(130);
    salesCategory_ = namedCategoryBox(QStringLiteral("ComboBox1"), productSales_);
    productSales_->addFilter(salesFrom_);
    productSales_->addFilter(salesTo_, QStringLiteral("至"));
    productSales_->addFilter(salesOperator_, QStringLiteral("操作员"));
    productSales_->addFilter(salesCode_, QStringLiteral("输入商品条码"));
    productSales_->addFilter(salesCategory_, QStringLiteral("类别"));
    productSales_->addButtons("Button2", "Button9");
    productSales_->addBelowGrid(makeCategoryLegend(productSales_));
    productSales_->setQuery([this] {
        // categoryFilter() throws ActionError on a text that is no whole number, so no statement
        // is made from it.
        return productSalesQuery(dayBounds(salesFrom_, salesTo_), salesOperator_->text(), salesCode_->text(),
                                 categoryFilter(salesCategory_->currentText()));
    });
    productSales_->setShopQuery([this] {
        return shopProductSalesQuery(dayBounds(salesFrom_, salesTo_), salesOperator_->text(), salesCode_->text(),
                                     categoryFilter(salesCategory_->currentText()));
    });
    // lineEdit() is null for a combo box that cannot be edited, so the category box has to be
    // editable.
    for (QLineEdit *field : {salesOperator_, salesCode_, salesCategory_->lineEdit()})
        connect(field, &QLineEdit::returnPressed, productSales_, &ReportTab::runQuery);
    tabs_->addTab(productSales_, QStringLiteral("商品销售"));
}

void ReportsWindow::buildShiftTab()
{
    const bool otherPayments = otherPaymentsShown();
    shifts_ = new ReportTab(shiftReportColumns(otherPayments), 1, QStringLiteral("交班信息"), tabs_);
    // The object names run against the order on screen: DateTimePicker6 is the start and
    // DateTimePicker5 the end.
    shiftFrom_ = namedTimeEdit(QStringLiteral("DateTimePicker6"), shifts_);
    shiftTo_ = namedTimeEdit(QStringLiteral("DateTimePicker5"), shifts_);
    shifts_->addFilter(shiftFrom_, QStringLiteral("开始时间："));
    shifts_->addFilter(shiftTo_, QStringLiteral("结束时间："));
    shifts_->addButtons("Button5", "Button11");
    shifts_->setQuery([this, otherPayments] { return shiftReportQuery(timeBounds(shiftFrom_, shiftTo_), otherPayments); });
    shifts_->setShopQuery(
        [this, otherPayments] { return shopShiftReportQuery(timeBounds(shiftFrom_, shiftTo_), otherPayments); });
    tabs_->addTab(shifts_, QStringLiteral("交班报表"));
}

void ReportsWindow::buildChartTab()
{
    charts_ = new ChartTab(tabs_);
    connect(charts_, &ChartTab::dayChosen, this, &ReportsWindow::showJournalOf);
    tabs_->addTab(charts_, QStringLiteral("销售图表"));
}

void ReportsWindow::showJournalOf(const QDate &day)
{
    // Operator and member are left as they stand, so the day's journal is still narrowed by them,
    // and the chosen scope applies too.
    journalFrom_->setDateTime(QDateTime(day, QTime(0, 0)));
    journalTo_->setDateTime(QDateTime(day, QTime(23, 59, 59)));
    tabs_->setCurrentWidget(journal_);
    journal_->runQuery();
}

void ReportsWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A spontaneous event comes from the window system, as when a minimized window is restored;
    // resetting then would lose the ranges the user has set.
    if (!event->spontaneous()) // opened, not merely brought back on screen
        FormShow();
}

void ReportsWindow::FormShow()
{
    // The clock is read once so that all tabs share one range: opened at 14:20:05, they run from
    // 00:00:00 to 14:20:05 of that day. Results already loaded are not queried again.
    const QDateTime now = toSeconds(Clock::now());
    const QDateTime midnight(now.date(), QTime(0, 0));
    // The casts give the braced list a single element type, which it needs for deduction; a
    // QDateEdit is a QDateTimeEdit.
    for (QDateTimeEdit *from : {journalFrom_, static_cast<QDateTimeEdit *>(salesFrom_), shiftFrom_, charts_->from()})
        from->setDateTime(midnight);
    for (QDateTimeEdit *to : {journalTo_, static_cast<QDateTimeEdit *>(salesTo_), shiftTo_, charts_->to()})
        to->setDateTime(now);
    products_->FormShow();
    // Checked at each opening, since the server may not have been known when the window was built.
    // Without one, going back to "本机" also unchecks "全店", which returns the report tabs to their
    // local results.
    scopeChoice_->setVisible(windowServer() != nullptr);
    if (!windowServer())
        localScope_->setChecked(true);
}

// Escape and the title bar's close button both end up here, so a refusal by product maintenance
// keeps the window open either way.
void ReportsWindow::reject()
{
    if (products_->mayClose())
        QDialog::reject();
}

bool ReportsWindow::eventFilter(QObject *watched, QEvent *event)
{
    // The filter sees events of the whole program, including objects that are not widgets, hence
    // the type check before the cast. Comparing window() leaves Escape to other windows, such as a
    // message box or a combo box's open list. Returning true stops the key there, so the dialog
    // does not handle it a second time.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape
        && watched->isWidgetType() && static_cast<QWidget *>(watched)->window() == this && isVisible()) {
        reject();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace lb
