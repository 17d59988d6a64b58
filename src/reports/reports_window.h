#pragma once

#include <QDialog>

class QComboBox;
class QDateEdit;
class QDateTimeEdit;
class QLineEdit;
class QRadioButton;
class QTabWidget;
class QWidget;

namespace lb {

class ChartTab;
class ProductMaintenanceTab;
class ReportTab;

// TForm4 "报表": the sales journal, product sales, product maintenance, shift reports
// and the sales charts ("销售图表"; a click on a day's bar shows that day's journal). Made once at start; the loaded reports
// stay until their "查询" runs again. Esc closes it from any control. With a shop server (lb::windowServer()) a choice above
// the tabs shows the three reports of this till ("本机") or of the whole shop ("全店").
class ReportsWindow : public QDialog {
    Q_OBJECT

public:
    explicit ReportsWindow(QWidget *parent = nullptr);
    ~ReportsWindow() override;

    ReportTab *journal() const { return journal_; }
    ReportTab *productSales() const { return productSales_; }
    ProductMaintenanceTab *products() const { return products_; }
    ReportTab *shifts() const { return shifts_; }
    ChartTab *charts() const { return charts_; }
    QTabWidget *tabs() const { return tabs_; }
    QRadioButton *localScope() const { return localScope_; }
    QRadioButton *shopScope() const { return shopScope_; }

    // Each showing: from-pickers to today 00:00:00, to-pickers to now, products reloaded.
    void FormShow();

    // Esc and the close button: held product edits are not dropped without a word.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildJournalTab();
    void buildProductSalesTab();
    void buildShiftTab();
    void buildChartTab();
    QWidget *buildScopeChoice();
    // The journal, product sales and shift reports of this till or of the whole shop.
    void showWholeShop(bool wholeShop);
    // The sales journal of that whole day, queried.
    void showJournalOf(const QDate &day);

    QTabWidget *tabs_ = nullptr;
    QWidget *scopeChoice_ = nullptr;
    QRadioButton *localScope_ = nullptr;
    QRadioButton *shopScope_ = nullptr;
    ReportTab *journal_ = nullptr;
    ReportTab *productSales_ = nullptr;
    ProductMaintenanceTab *products_ = nullptr;
    ReportTab *shifts_ = nullptr;
    ChartTab *charts_ = nullptr;

    QDateTimeEdit *journalFrom_ = nullptr; // DateTimePicker1
    QDateTimeEdit *journalTo_ = nullptr;   // DateTimePicker2
    QLineEdit *journalOperator_ = nullptr; // Edit3
    QLineEdit *journalMember_ = nullptr;   // Edit6
    QDateEdit *salesFrom_ = nullptr;       // DateTimePicker3
    QDateEdit *salesTo_ = nullptr;         // DateTimePicker4
    QLineEdit *salesOperator_ = nullptr;   // Edit4
    QLineEdit *salesCode_ = nullptr;       // Edit2
    QComboBox *salesCategory_ = nullptr;   // ComboBox1
    QDateTimeEdit *shiftFrom_ = nullptr;   // DateTimePicker6
    QDateTimeEdit *shiftTo_ = nullptr;     // DateTimePicker5
};

} // namespace lb
