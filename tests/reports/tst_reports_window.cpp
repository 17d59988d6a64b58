/*
 * Drives the reports window the way a user does: rows are inserted straight into a temporary
 * store, filters typed and buttons clicked, then the loaded models, footers, messages and exported
 * files are compared with known values. Most tests start from Reports, which fixes the clock, adds
 * five sales and shows the window. Opening sets the date pickers but runs no query, so a test has
 * to click a query button or press Enter before it reads a result. The last test opens the window
 * from the till's menu instead.
 */
#include "app/program_windows.h"
#include "core/clock.h"
#include "core/texts.h"
#include "products/product_list_model.h"
#include "products/product_maintenance_tab.h"
#include "reports/report_tab.h"
#include "reports/reports_window.h"
#include "store/store.h"
#include "support/scripted_dialogs.h"
#include "support/spreadsheet_reader.h"
#include "support/temp_store.h"
#include "till/till_window.h"
#include "ui/data_grid.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace lb;
using lbtest::TempStore;

namespace {

// The afternoon time matters: a range ending "now" stops at 15:30:00, while one of whole days runs
// on to 23:59:59, and the tests tell the two apart.
const QDateTime kNow(QDate(2014, 7, 24), QTime(15, 30, 0));

// Makes a sale paid in full with cash: the due amount is stored as due, as received and as cash,
// with card and stored value at 0. Sale lines are not added, so product sales need addLine.
void addSale(const QString &id, const QString &time, const QString &op, const QString &card, const QString &member,
             const QString &due, const QString &cost, const QString &discount)
{
    TempStore::exec(QStringLiteral("INSERT INTO posxsd (id, xsrq, czy, yfje, sfje, yhje, xj, xyk, czk, cbje, zffs, djj,"
                                   " hy, hymc) VALUES (?, ?, ?, ?, ?, ?, ?, 0, 0, ?, 2, 0, ?, ?)"),
                    {id, time, op, due, due, discount, due, cost, card, member});
}

// Quantity and amount are stored as given, with no link to the unit price of 1, so a test can
// choose sums that show rounding. No row in posxsd is needed for the line to be listed.
void addLine(const QString &sale, const QString &code, const QString &time, const QString &op, int category,
             const QString &quantity, const QString &amount)
{
    TempStore::exec(QStringLiteral("INSERT INTO lsxssp (xsid, spid, spmc, lbid, dj, dzl, zje, sl, zhje, czy, cbj, xsrq)"
                                   " VALUES (?, ?, '货品', ?, 1, 1, 1, ?, ?, ?, 0, ?)"),
                    {sale, code, category, quantity, amount, op, time});
}

// The amount is stored both as the total and as the cash part; the remaining figures are 0. The
// end time decides whether the shift falls into a report's range.
void addShift(const QString &op, const QString &start, const QString &end, int sales, const QString &amount)
{
    TempStore::exec(QStringLiteral("INSERT INTO jbbb (czy, kbdate, jbdate, jybs, jyje, jyxj, jyylk, xsspsl, xsspje,"
                                   " thspsl, thspje, hycz, hyss, hyzs) VALUES (?, ?, ?, ?, ?, ?, 0, 0, 0, 0, 0, 0, 0, 0)"),
                    {op, start, end, sales, amount, amount});
}

// Reads one field of the loaded rows, in the order of the result, as display text. Comparing this
// list therefore checks the sorting along with the selection.
QStringList column(const QueryModel *model, const char *field)
{
    QStringList values;
    for (int r = 0; r < model->recordCount(); ++r)
        values << displayText(model->value(r, QLatin1String(field)));
    return values;
}

// The first caption is the row number, so the column numbers passed to footerText() and compared
// with keyColumn() count from 序号 as 0; in the journal 3 is 应付 and 13 is 利润.
QStringList captions(const ReportTab *tab)
{
    QStringList list;
    for (int c = 0; c < tab->result()->columnCount(); ++c)
        list << tab->result()->headerData(c, Qt::Horizontal).toString();
    return list;
}

// The reports window over a store with sales around "today" 2014-07-24 15:30:00.
struct Reports {
    // Members are destroyed in reverse order, so the window goes first and the store last. Keep
    // the store declared ahead of the window that reads from it.
    TempStore home;
    lbtest::ScriptedDialogs dialogs;
    ReportsWindow window;

    Reports()
    {
        // Has to come before show(), because opening the window sets the pickers from the clock.
        // The journal's range is then 2014-07-24 00:00:00 to 15:30:00, which takes in XS01 to XS03
        // and leaves out XS04 and XS05.
        Clock::setFixed(kNow);
        // Both ends of today's range, inside it, and one second outside each end.
        addSale(QStringLiteral("XS01"), QStringLiteral("2014-07-24 00:00:00"), QStringLiteral("张三"),
                QStringLiteral("8001"), QStringLiteral("李四"), QStringLiteral("10"), QStringLiteral("6.5"),
                QStringLiteral("0.5"));
        addSale(QStringLiteral("XS02"), QStringLiteral("2014-07-24 12:00:00"), QStringLiteral("王五"), QString(""),
                QString(""), QStringLiteral("20.1"), QStringLiteral("10"), QStringLiteral("0"));
        addSale(QStringLiteral("XS03"), QStringLiteral("2014-07-24 15:30:00"), QStringLiteral("张三"),
                QStringLiteral("8002"), QStringLiteral("李四海"), QStringLiteral("5"), QStringLiteral("2"),
                QStringLiteral("1"));
        addSale(QStringLiteral("XS04"), QStringLiteral("2014-07-23 23:59:59"), QStringLiteral("张三"), QString(""),
                QString(""), QStringLiteral("7"), QStringLiteral("1"), QStringLiteral("0"));
        addSale(QStringLiteral("XS05"), QStringLiteral("2014-07-24 15:30:01"), QStringLiteral("张三"), QString(""),
                QString(""), QStringLiteral("9"), QStringLiteral("1"), QStringLiteral("0"));
        window.show();
    }
    // The name and the widget type must both match, otherwise findChild() gives null, and click()
    // and setText() use the pointer directly.
    template <typename T> T *find(const char *name) const { return window.findChild<T *>(QLatin1String(name)); }
    void click(const char *button) { QTest::mouseClick(find<QPushButton>(button), Qt::LeftButton); }
    void setText(const char *field, const QString &text) { find<QLineEdit>(field)->setText(text); }
};

} // namespace

class ReportsWindowTest : public QObject {
    Q_OBJECT

private slots:
    void windowTabsAndGrids()
    {
        Reports reports;
        QCOMPARE(reports.window.objectName(), QStringLiteral("TForm4"));
        QCOMPARE(reports.window.windowTitle(), QStringLiteral("报表"));
        auto *tabs = reports.find<QTabWidget>("PageControl1");
        QCOMPARE(tabs->count(), 5);
        const QStringList titles{QStringLiteral("收银流水"), QStringLiteral("商品销售"), QStringLiteral("商品管理"),
                                 QStringLiteral("交班报表"), QStringLiteral("销售图表")};
        for (int i = 0; i < 5; ++i)
            QCOMPARE(tabs->tabText(i), titles[i]);
        QCOMPARE(captions(reports.window.journal()).join(u','),
                 QStringLiteral("序号,日期,单号,应付,实收,优惠,现金,银联卡,储值卡,会员卡,会员名,操作员,成本,利润"));
        QCOMPARE(captions(reports.window.productSales()).join(u','),
                 QStringLiteral("序号,单号,商品编号,商品名称,原价,折扣,折后价,数量,金额,日期,操作员,类别"));
        QCOMPARE(captions(reports.window.shifts()).join(u','),
                 QStringLiteral("序号,开班时间,交班时间,总笔数,总金额,现金,银联卡,销售总数,销售总额,退货总数,退货总额,"
                                "会员充值,实收,赠送,操作员"));
        // Key columns are numbered like the captions: the date in the journal, the product code in
        // the product sales, and the start time in the shifts.
        QCOMPARE(reports.window.journal()->grid()->keyColumn(), 1);
        QCOMPARE(reports.window.productSales()->grid()->keyColumn(), 2);
        QCOMPARE(reports.window.shifts()->grid()->keyColumn(), 1);
        QCOMPARE(reports.find<QLineEdit>("Edit6")->toolTip(), QStringLiteral("可输入卡号、姓名"));
        QCOMPARE(reports.find<QComboBox>("ComboBox1")->currentText(), QStringLiteral("所有商品"));
        // The entry for all products plus the 14 categories of the legend.
        QCOMPARE(reports.find<QComboBox>("ComboBox1")->count(), 15);
        const QString legend = QStringLiteral("类别说明：1:其它,2:小食品,3:熟食,4:日用品,5:调料,6:饮料,7:乳制品,8:粮油,"
                                              "9:糕点,10:烟酒,11:冷冻,12:果蔬,13:家电,14:化工");
        // Counted by text over the entire window, since the legend is shown on two tabs and one
        // missing copy would otherwise go unnoticed.
        int legends = 0;
        for (QLabel *label : reports.window.findChildren<QLabel *>())
            if (label->text() == legend) {
                ++legends;
                QVERIFY(label->styleSheet().contains(QStringLiteral("purple")));
            }
        QCOMPARE(legends, 2); // product sales and product maintenance
    }

    // Each row is matched against XS01 to XS03 of the fixture. XS01 belongs to 李四 with card 8001
    // and XS03 to 李四海 with card 8002, so a name search by prefix or part would return both for 李四.
    void journalFilters_data()
    {
        QTest::addColumn<QString>("member");
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("ids");
        QTest::newRow("no filter: both ends of the range included") << ""
                                                                    << ""
                                                                    << "XS01,XS02,XS03";
        QTest::newRow("card number") << "8001"
                                     << ""
                                     << "XS01";
        QTest::newRow("member name") << QStringLiteral("李四") << ""
                                     << "XS01";
        QTest::newRow("part of a name matches nothing") << QStringLiteral("李") << ""
                                                        << "";
        QTest::newRow("member text trimmed") << QStringLiteral(" 8002 ") << ""
                                             << "XS03";
        // XS04 and XS05 are 张三's sales too, so this row also shows that the operator filter does
        // not replace the time range.
        QTest::newRow("operator") << "" << QStringLiteral("张三") << "XS01,XS03";
        QTest::newRow("operator trimmed") << "" << QStringLiteral(" 王五 ") << "XS02";
        QTest::newRow("member and operator") << QStringLiteral("李四海") << QStringLiteral("张三") << "XS03";
        QTest::newRow("member of another operator") << QStringLiteral("李四海") << QStringLiteral("王五") << "";
    }

    void journalFilters()
    {
        QFETCH(QString, member);
        QFETCH(QString, op);
        QFETCH(QString, ids);
        Reports reports;
        reports.setText("Edit6", member);
        reports.setText("Edit3", op);
        reports.click("Button1");
        // An empty result gives an empty list, which joins to the empty text expected by the rows
        // without matches.
        QCOMPARE(column(reports.window.journal()->result(), "id").join(u','), ids);
    }

    void journalColumnsProfitAndFooters()
    {
        Reports reports;
        QTest::keyClick(reports.find<QLineEdit>("Edit3"), Qt::Key_Return); // Enter runs the query too
        const QueryModel *journal = reports.window.journal()->result();
        QCOMPARE(journal->fields().join(u','), QStringLiteral("xsrq,id,yfje,sfje,yhje,xj,xyk,czy,cbje,hy,hymc,czk,lr"));
        // The profit is due minus cost minus discount: 10 - 6.5 - 0.5 = 3 for XS01, 20.1 - 10 - 0
        // = 10.1 for XS02 and 5 - 2 - 1 = 2 for XS03.
        QCOMPARE(column(journal, "lr"), QStringList({"3", "10.1", "2"}));
        const DataGrid *grid = reports.window.journal()->grid();
        // The footers add up the same three sales: 10 + 20.1 + 5 = 35.1 due, 0.5 + 0 + 1 = 1.5
        // discount, 6.5 + 10 + 2 = 18.5 cost, and 3 + 10.1 + 2 = 15.1 profit.
        QCOMPARE(grid->footerText(3), QStringLiteral("35.1"));  // 应付
        QCOMPARE(grid->footerText(5), QStringLiteral("1.5"));   // 优惠
        QCOMPARE(grid->footerText(12), QStringLiteral("18.5")); // 成本
        QCOMPARE(grid->footerText(13), QStringLiteral("15.1")); // 利润
        QCOMPARE(grid->footerText(9), QString());               // 会员卡: no footer
    }

    // A month of sales is more than the grid fetches at once: the footers come from the
    // store, over the whole range, and still add up exactly.
    void footersOfALongJournalCoverTheWholeRange()
    {
        Reports reports;
        // Two full blocks and a partial third, so that the first fetch cannot hold the result
        // whatever the block size is.
        const int sales = 2 * QueryModel::BlockSize + 7;
        {
            // A single transaction spares SQLite a commit per row. The sales are a minute apart
            // from 08:00, so 1007 of them run past midnight into 2 July and the range covers more
            // than one day. The block ends the transaction before the summaries are rebuilt.
            Transaction many;
            for (int i = 0; i < sales; ++i)
                addSale(QStringLiteral("M%1").arg(i, 4, 10, QLatin1Char('0')),
                        timeText(QDateTime(QDate(2014, 7, 1), QTime(8, 0)).addSecs(60 * i)), QStringLiteral("赵六"),
                        QString(""), QString(""), QStringLiteral("10.1"), QStringLiteral("6.2"), QStringLiteral("0.5"));
            many.commit();
        }
        // The sales were inserted directly and not posted by the program, so the summaries are
        // brought in line with the rows before the footers are asked for.
        TempStore::rebuildSummaries();
        reports.find<QDateTimeEdit>("DateTimePicker1")->setDateTime(QDateTime(QDate(2014, 7, 1), QTime(0, 0)));
        // Only the start of the range is moved; the end stays at the fixed time. The operator
        // filter then keeps the fixture's own sales of 24 July out of the sums.
        reports.setText("Edit3", QStringLiteral("赵六"));
        reports.click("Button1");
        const QueryModel *journal = reports.window.journal()->result();
        // Guards the purpose of the test: were the journal fully loaded here, the footers could be
        // right without covering rows that are not yet fetched.
        QVERIFY(!journal->isComplete());
        QCOMPARE(journal->value(0, QStringLiteral("id")).toString(), QStringLiteral("M0000"));
        // The footers may arrive after the query has returned. QTRY_VERIFY keeps the event loop
        // running until they are ready or its timeout passes, where a plain QVERIFY would look
        // only once.
        QTRY_VERIFY(journal->footersReady());
        // 1007 sales of 10.1 due, 6.2 cost, 0.5 discount: 3.4 profit each.
        QCOMPARE(reports.window.journal()->grid()->footerText(3), QStringLiteral("10170.7"));
        QCOMPARE(reports.window.journal()->grid()->footerText(13), QStringLiteral("3423.8"));
    }

    void boundsAreTheShownTimesAndNeverSwapped()
    {
        Reports reports;
        auto *from = reports.find<QDateTimeEdit>("DateTimePicker1");
        auto *to = reports.find<QDateTimeEdit>("DateTimePicker2");
        // Widens the range by one second at the start and one at the end, which brings in exactly
        // XS04 and XS05. XS04 comes first in the result because the order follows the time, not
        // the number.
        from->setDateTime(QDateTime(QDate(2014, 7, 23), QTime(23, 59, 59)));
        to->setDateTime(QDateTime(QDate(2014, 7, 24), QTime(15, 30, 1)));
        reports.click("Button1");
        QCOMPARE(column(reports.window.journal()->result(), "id").join(u','), QStringLiteral("XS04,XS01,XS02,XS03,XS05"));
        // The start now lies after the end. Swapped bounds would run from 00:00 to 16:00 and list
        // four sales; the query is expected to run as given and find none, with an open result and
        // a footer of 0 instead of a blank one.
        from->setDateTime(QDateTime(QDate(2014, 7, 24), QTime(16, 0)));
        to->setDateTime(QDateTime(QDate(2014, 7, 24), QTime(0, 0)));
        reports.click("Button1");
        QVERIFY(reports.window.journal()->result()->isOpen());
        QCOMPARE(reports.window.journal()->result()->recordCount(), 0);
        QCOMPARE(reports.window.journal()->grid()->footerText(3), QStringLiteral("0"));
    }

    // The expected lists follow the time of the lines, which is why L4 of 23 July stands before L3
    // of 24 July. L0 and L5 lie just outside the days asked for and appear in no row.
    void productSalesFilters_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("sales");
        QTest::newRow("no filter, whole days at both ends") << ""
                                                            << "" << QStringLiteral("所有商品") << "L1,L2,L4,L3";
        QTest::newRow("empty category box") << ""
                                            << ""
                                            << ""
                                            << "L1,L2,L4,L3";
        QTest::newRow("exact code") << "0042"
                                    << "" << QStringLiteral("所有商品") << "L1,L3";
        // Codes are compared as text: 42 finds only L4 and not the lines of 0042, and the row
        // above shows the reverse.
        QTest::newRow("code without its leading zeros") << "42"
                                                        << ""
                                                        << ""
                                                        << "L4";
        QTest::newRow("operator") << "" << QStringLiteral("王五") << ""
                                  << "L2";
        QTest::newRow("category") << ""
                                  << ""
                                  << "3"
                                  << "L2,L3";
        QTest::newRow("category typed with blanks") << ""
                                                    << ""
                                                    << " 3 "
                                                    << "L2,L3";
        QTest::newRow("code, operator and category") << "0042" << QStringLiteral("张三") << "3"
                                                     << "L3";
        QTest::newRow("category without products") << ""
                                                   << ""
                                                   << "14"
                                                   << "";
    }

    void productSalesFilters()
    {
        QFETCH(QString, code);
        QFETCH(QString, op);
        QFETCH(QString, category);
        QFETCH(QString, sales);
        Reports reports;
        // L0 and L5 lie one second outside the range, L1 on its first second and L3 on its last.
        // L3 is also later than the fixed 15:30, so it is found only if the end day counts in
        // full.
        addLine(QStringLiteral("L0"), QStringLiteral("0042"), QStringLiteral("2014-07-20 23:59:59"), QStringLiteral("张三"),
                1, QStringLiteral("1"), QStringLiteral("1"));
        addLine(QStringLiteral("L1"), QStringLiteral("0042"), QStringLiteral("2014-07-21 00:00:00"), QStringLiteral("张三"),
                1, QStringLiteral("2"), QStringLiteral("3.5"));
        addLine(QStringLiteral("L2"), QStringLiteral("6901"), QStringLiteral("2014-07-22 10:00:00"), QStringLiteral("王五"),
                3, QStringLiteral("1.25"), QStringLiteral("4"));
        addLine(QStringLiteral("L3"), QStringLiteral("0042"), QStringLiteral("2014-07-24 23:59:59"), QStringLiteral("张三"),
                3, QStringLiteral("-1"), QStringLiteral("-1.75"));
        addLine(QStringLiteral("L4"), QStringLiteral("42"), QStringLiteral("2014-07-23 08:00:00"), QStringLiteral("张三"), 2,
                QStringLiteral("1"), QStringLiteral("1"));
        addLine(QStringLiteral("L5"), QStringLiteral("0042"), QStringLiteral("2014-07-25 00:00:00"), QStringLiteral("张三"),
                1, QStringLiteral("1"), QStringLiteral("1"));
        reports.find<QDateEdit>("DateTimePicker3")->setDate(QDate(2014, 7, 21));
        reports.find<QDateEdit>("DateTimePicker4")->setDate(QDate(2014, 7, 24));
        reports.setText("Edit2", code);
        reports.setText("Edit4", op);
        // Typed into the box and not chosen from its list, so that the blank text and the number
        // with blanks around it can be tried as well.
        reports.find<QComboBox>("ComboBox1")->setEditText(category);
        reports.click("Button2");
        QCOMPARE(column(reports.window.productSales()->result(), "xsid").join(u','), sales);
        // A category with blanks around it, an empty box and a category without products must all
        // pass without a message.
        QCOMPARE(reports.dialogs.shown, QStringList());
    }

    void productSalesColumnsAndFooters()
    {
        Reports reports;
        addLine(QStringLiteral("L1"), QStringLiteral("0042"), QStringLiteral("2014-07-24 09:00:00"), QStringLiteral("张三"),
                1, QStringLiteral("2"), QStringLiteral("3.5"));
        addLine(QStringLiteral("L2"), QStringLiteral("6901"), QStringLiteral("2014-07-24 10:00:00"), QStringLiteral("张三"),
                3, QStringLiteral("-1.25"), QStringLiteral("-4.1"));
        // Enter in the code field runs the query just as the button does. The field is empty and
        // the dates are those set on opening, so both lines of today are listed.
        QTest::keyClick(reports.find<QLineEdit>("Edit2"), Qt::Key_Return);
        const QueryModel *sales = reports.window.productSales()->result();
        QCOMPARE(sales->fields().join(u','), QStringLiteral("xsid,spid,xsrq,dj,dzl,zje,sl,zhje,spmc,lbid,czy"));
        QCOMPARE(column(sales, "spid"), QStringList({"0042", "6901"}));
        // Returned goods count negatively: 2 - 1.25 = 0.75 and 3.5 - 4.1 = -0.6. Plain double
        // arithmetic would not give exactly -0.6, so the second sum also checks the decimal
        // adding.
        QCOMPARE(reports.window.productSales()->grid()->footerText(7), QStringLiteral("0.75")); // 数量
        QCOMPARE(reports.window.productSales()->grid()->footerText(8), QStringLiteral("-0.6")); // 金额
    }

    // 饮料 is a name from the legend, yet only the number is accepted. For 3.5 and 3a, a parser that
    // stopped at the first odd character would read 3 and find the line, so the message is what
    // tells the cases apart.
    void categoryThatIsNotAWholeNumberRunsNothing_data()
    {
        QTest::addColumn<QString>("category");
        QTest::newRow("letters") << QStringLiteral("饮料");
        QTest::newRow("fraction") << QStringLiteral("3.5");
        QTest::newRow("number and text") << QStringLiteral("3a");
    }

    void categoryThatIsNotAWholeNumberRunsNothing()
    {
        QFETCH(QString, category);
        Reports reports;
        addLine(QStringLiteral("L1"), QStringLiteral("1"), QStringLiteral("2014-07-24 09:00:00"), QStringLiteral("张三"), 3,
                QStringLiteral("1"), QStringLiteral("1"));
        // Loads a result first with the default category, so that there is something the rejected
        // query could wrongly clear.
        reports.click("Button2");
        QCOMPARE(reports.window.productSales()->result()->recordCount(), 1);
        reports.find<QComboBox>("ComboBox1")->setEditText(category);
        reports.click("Button2");
        // The list is compared as a whole: exactly one message, and none from the first, valid
        // query.
        QCOMPARE(reports.dialogs.shown, QStringList{QStringLiteral("类别必须是整数！")});
        QCOMPARE(reports.window.productSales()->result()->recordCount(), 1); // the last result stays
    }

    void shiftReportsByHandoverTime()
    {
        Reports reports;
        // The four shifts end on the first second of the range, on its last second, one second
        // before it and one second after it. The two outside carry 9 sales and 90, so counting one
        // by mistake would clearly change the footers.
        addShift(QStringLiteral("张三"), QStringLiteral("2014-07-23 20:00:00"), QStringLiteral("2014-07-24 00:00:00"), 3,
                 QStringLiteral("30"));
        addShift(QStringLiteral("王五"), QStringLiteral("2014-07-24 08:00:00"), QStringLiteral("2014-07-24 15:30:00"), 2,
                 QStringLiteral("12"));
        addShift(QStringLiteral("张三"), QStringLiteral("2014-07-23 08:00:00"), QStringLiteral("2014-07-23 23:59:59"), 9,
                 QStringLiteral("90"));
        addShift(QStringLiteral("张三"), QStringLiteral("2014-07-24 15:00:00"), QStringLiteral("2014-07-24 15:30:01"), 9,
                 QStringLiteral("90"));
        reports.click("Button5");
        const QueryModel *shifts = reports.window.shifts()->result();
        QCOMPARE(shifts->fields().join(u','),
                 QStringLiteral("czy,kbdate,jbdate,jybs,jyje,jyxj,jyylk,xsspsl,xsspje,thspsl,thspje,hycz,hyss,hyzs"));
        // A shift begun before the from bound but handed over inside it is listed.
        QCOMPARE(column(shifts, "jbdate"), QStringList({"2014-07-24 00:00:00", "2014-07-24 15:30:00"}));
        // Sums of the two listed shifts only: 3 + 2 = 5 sales and 30 + 12 = 42. The operator
        // column, 14, has no footer.
        QCOMPARE(reports.window.shifts()->grid()->footerText(3), QStringLiteral("5"));
        QCOMPARE(reports.window.shifts()->grid()->footerText(4), QStringLiteral("42"));
        QCOMPARE(reports.window.shifts()->grid()->footerText(14), QString());
    }

    void openingResetsPickersAndKeepsTheLoadedReports()
    {
        Reports reports;
        QCOMPARE(reports.find<QDateTimeEdit>("DateTimePicker1")->dateTime(), QDateTime(kNow.date(), QTime(0, 0)));
        QCOMPARE(reports.find<QDateTimeEdit>("DateTimePicker2")->dateTime(), kNow);
        QCOMPARE(reports.find<QDateTimeEdit>("DateTimePicker1")->displayFormat(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        QCOMPARE(reports.find<QDateEdit>("DateTimePicker3")->date(), kNow.date());
        QVERIFY(reports.find<QDateEdit>("DateTimePicker3")->calendarPopup());
        // On the shifts tab the numbering runs the other way: DateTimePicker6 is the start and
        // DateTimePicker5 the end.
        QCOMPARE(reports.find<QDateTimeEdit>("DateTimePicker6")->dateTime(), QDateTime(kNow.date(), QTime(0, 0)));
        QCOMPARE(reports.find<QDateTimeEdit>("DateTimePicker5")->dateTime(), kNow);
        QVERIFY(!reports.window.journal()->result()->isOpen()); // nothing runs before "查询"

        reports.click("Button1");
        QCOMPARE(reports.window.journal()->result()->recordCount(), 3);
        // Esc closes the window from any control.
        QTest::keyClick(reports.find<QLineEdit>("Edit6"), Qt::Key_Escape);
        QVERIFY(!reports.window.isVisible());

        // Moves the clock to 2014-07-25 16:30:00 while the window is hidden. The new sale lies
        // inside the range the pickers will show next, so it would turn up if opening ran the
        // query again.
        Clock::setFixed(kNow.addDays(1).addSecs(3600));
        addSale(QStringLiteral("XS09"), QStringLiteral("2014-07-25 01:00:00"), QStringLiteral("张三"), QString(""),
                QString(""), QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("0"));
        reports.window.show();
        // The pickers move to the new day while the rows stay those of the old one, until the next
        // click on the query button.
        QCOMPARE(column(reports.window.journal()->result(), "id").join(u','), QStringLiteral("XS01,XS02,XS03"));
        QCOMPARE(reports.find<QDateTimeEdit>("DateTimePicker1")->dateTime(), QDateTime(QDate(2014, 7, 25), QTime(0, 0)));
        QCOMPARE(reports.find<QDateTimeEdit>("DateTimePicker2")->dateTime(), QDateTime(QDate(2014, 7, 25), QTime(16, 30)));
        // Tried from the combo box too, since such a control could take the key for itself and
        // leave the window open.
        QTest::keyClick(reports.find<QComboBox>("ComboBox1"), Qt::Key_Escape);
        QVERIFY(!reports.window.isVisible());
    }

    // Each "导出xls" hands its own tab's loaded result to the export under its prefix:
    // the file read back holds that result's column names and rows.
    void exportButtonsWriteTheirTabsResult_data()
    {
        // Each row names the button that loads a tab, the one that exports it, and what the file
        // must hold. The header lists the field names of the result, not the captions of the grid,
        // and firstKey is the first cell of the first data row.
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("exportButton");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("firstKey");
        QTest::newRow("journal") << "Button1"
                                 << "Button8" << QStringLiteral("收银流水")
                                 << "xsrq,id,yfje,sfje,yhje,xj,xyk,czy,cbje,hy,hymc,czk,lr"
                                 << "2014-07-24 00:00:00";
        QTest::newRow("product sales") << "Button2"
                                       << "Button9" << QStringLiteral("商品销售")
                                       << "xsid,spid,xsrq,dj,dzl,zje,sl,zhje,spmc,lbid,czy"
                                       << "L1";
        QTest::newRow("products") << "Button3"
                                  << "Button10" << QStringLiteral("商品信息")
                                  << "id,spmc,lbid,dw,ggxh,sccs,sj,cbj,scjj,kc,jf,zk"
                                  << "0042";
        QTest::newRow("shifts") << "Button5"
                                << "Button11" << QStringLiteral("交班信息")
                                << "czy,kbdate,jbdate,jybs,jyje,jyxj,jyylk,xsspsl,xsspje,thspsl,thspje,hycz,hyss,hyzs"
                                << QStringLiteral("王五");
    }

    void exportButtonsWriteTheirTabsResult()
    {
        QFETCH(QString, query);
        QFETCH(QString, exportButton);
        QFETCH(QString, prefix);
        QFETCH(QString, header);
        QFETCH(QString, firstKey);
        Reports reports;
        // Together with the fixture's sales these rows give each of the four tabs something to
        // export. The tab under test still has to be queried first, because the export takes the
        // loaded result.
        addLine(QStringLiteral("L1"), QStringLiteral("0042"), QStringLiteral("2014-07-24 09:00:00"), QStringLiteral("张三"),
                1, QStringLiteral("2"), QStringLiteral("3.5"));
        addShift(QStringLiteral("王五"), QStringLiteral("2014-07-24 08:00:00"), QStringLiteral("2014-07-24 12:00:00"), 2,
                 QStringLiteral("12"));
        TempStore::addProduct(QStringLiteral("0042"), QStringLiteral("可乐"), QStringLiteral("3"));
        // The temporary byte array lives until the end of the full statement, so the pointer stays
        // valid for as long as click() uses it.
        reports.click(query.toLatin1().constData());
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("out.xls"));
        // Queued before the click, because the scripted dialogs answer the save prompt while the
        // export is running.
        reports.dialogs.fileNames << file;
        reports.click(exportButton.toLatin1().constData());
        QCOMPARE(reports.dialogs.shown.last(), QStringLiteral("数据导出完毕！"));
        // The suggested name ends with the tab's prefix and the date of the fixed clock. Only the
        // end is compared, so a folder may stand before it.
        QVERIFY(reports.dialogs.saveDefaultName.endsWith(prefix + QStringLiteral("2014-07-24")));
        const QList<lbtest::ReadSheet> sheets = lbtest::readXls(file);
        QCOMPARE(sheets.size(), 1);
        QStringList names;
        // Row 0 of the sheet is the header. value(0) gives an empty row for an empty sheet, so the
        // comparison fails in the ordinary way instead of reading past the end.
        for (const QVariant &name : sheets[0].rows.value(0))
            names << name.toString();
        QCOMPARE(names.join(u','), header);
        QVERIFY(sheets[0].rows.size() > 1);
        QCOMPARE(sheets[0].rows[1][0].toString(), firstKey); // codes stay text: "0042"
    }

    void openedFromTheTillMenu()
    {
        TempStore home(false);
        lbtest::ScriptedDialogs dialogs;
        ProgramWindows windows;
        // The cast checks that the program set up the real reports window in this place; the calls
        // below reach it through its general type.
        QVERIFY(qobject_cast<ReportsWindow *>(windows.reports.get()));
        bool shown = false;
        // Has to be scheduled before the menu action: trigger() returns only after the modal
        // window is closed, so the checks and the Esc key must run from the event loop inside it.
        QTimer::singleShot(0, windows.reports.get(), [&] {
            shown = windows.reports->isVisible() && QApplication::activeModalWidget() == windows.reports.get();
            QTest::keyClick(windows.reports->findChild<QLineEdit *>(QStringLiteral("Edit3")), Qt::Key_Escape);
        });
        // If Esc failed to close the window, trigger() would never return. After five seconds the
        // timer rejects the dialog, so the test can go on.
        QTimer watchdog;
        QObject::connect(&watchdog, &QTimer::timeout, windows.reports.get(), &QDialog::reject);
        watchdog.start(5000);
        windows.till->findChild<QAction *>(QStringLiteral("N2"))->trigger();
        // Stays false if the action opened nothing, or if the window was visible but not the
        // active modal one.
        QVERIFY(shown);
        QVERIFY(!windows.reports->isVisible());
    }
};

// With the widgets module in the build, QTEST_MAIN creates the QApplication that these windows
// need. The moc output is included below because the Q_OBJECT class is declared in this source
// file and not in a header.
QTEST_MAIN(ReportsWindowTest)
#include "tst_reports_window.moc"
