/*
 * Drives the charts tab of the reports window much as a user would, against a temporary store and
 * a clock held at one moment. Sales go in as raw SQL rows, the query button is clicked, and once
 * the tab signals that its read has ended the tests look at the chart objects, the texts drawn in
 * their scenes, tooltips, the journal and the files written. The store must exist before the
 * window, and the sales before the query that should count them.
 */
#include "core/clock.h"
#include "reports/chart_tab.h"
#include "reports/chart_views.h"
#include "reports/report_tab.h"
#include "reports/reports_window.h"
#include "support/scripted_dialogs.h"
#include "support/spreadsheet_reader.h"
#include "support/temp_store.h"

#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QDateTimeEdit>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>
#include <QImage>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPieSeries>
#include <QPieSlice>
#include <QPushButton>
#include <QSet>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>
#include <QValueAxis>
#include <algorithm>

using namespace lb;
using lbtest::TempStore;

namespace {

const QDateTime kNow(QDate(2024, 3, 3), QTime(15, 0));

// A sale of one line, its cost 1.
void addSale(const QString &id, const QString &time, const QString &amount, const QString &code = QStringLiteral("690001"),
             const QString &name = QStringLiteral("矿泉水"), int category = 6)
{
    // The amount fills yfje, sfje and xj alike, with xyk and czk 0, so a sale made here is paid
    // wholly in cash; the cash total in the export test rests on that.
    TempStore::exec(QStringLiteral("INSERT INTO posxsd (id, xsrq, czy, yfje, sfje, yhje, xj, xyk, czk, cbje, zffs, djj,"
                                   " hy, hymc) VALUES (?, ?, '甲', ?, ?, 0, ?, 0, 0, 0, 2, 0, '', '')"),
                    {id, time, amount, amount, amount});
    TempStore::exec(QStringLiteral("INSERT INTO lsxssp (xsid, spid, spmc, lbid, dj, dzl, zje, sl, zhje, czy, cbj, xsrq)"
                                   " VALUES (?, ?, ?, ?, ?, 1, ?, 1, ?, '甲', 1, ?)"),
                    {id, code, name, category, amount, amount, amount, time});
}

// The reports window as it opens, on its charts tab, the range from `from` to now.
struct ChartWindow {
    // Declaration order matters: members are built from top to bottom and destroyed in reverse, so
    // the store and the scripted dialogs are there before the window and outlive it, and tab can
    // ask a finished window for its charts.
    TempStore home;
    lbtest::ScriptedDialogs dialogs;
    ReportsWindow window;
    ChartTab *tab = window.charts();

    explicit ChartWindow(const QDate &from)
    {
        // The window member is already built when this runs, so both ends of the range are set by
        // hand below.
        Clock::setFixed(kNow);
        window.show();
        window.tabs()->setCurrentWidget(tab);
        tab->from()->setDateTime(QDateTime(from, QTime(0, 0)));
        tab->to()->setDateTime(kNow);
    }

    // True only if the click left the tab busy, readEnded came within ten seconds and the tab was
    // idle after it. A read that finished inside the click would fail too, which holds the tab to
    // reading without blocking the window.
    bool query()
    {
        // addSale writes only the two sale tables, so the summaries are rebuilt here, after a
        // test's sales are in and before the read starts.
        TempStore::rebuildSummaries();
        QSignalSpy ended(tab, &ChartTab::readEnded);
        QTest::mouseClick(tab->findChild<QPushButton *>(QStringLiteral("chartQuery")), Qt::LeftButton);
        return tab->isBusy() && ended.wait(10000) && !tab->isBusy();
    }

    QChart *chart(const QString &title) const
    {
        for (QChartView *view : tab->views())
            if (view->chart()->title() == title)
                return view->chart();
        // No view bears the title.
        return nullptr;
    }
};

// The window over three days of sales, at a size that shows every chart.
struct Charts : ChartWindow {
    // The base is complete before this body runs, so the store is ready for the inserts. By day
    // the sales come to 12.3, then 45.67 + 8 = 53.67, then 20.1: 86.07 in all.
    Charts() : ChartWindow(QDate(2024, 3, 1))
    {
        addSale(QStringLiteral("XS01"), QStringLiteral("2024-03-01 09:00:00"), QStringLiteral("12.3"));
        addSale(QStringLiteral("XS02"), QStringLiteral("2024-03-02 10:15:00"), QStringLiteral("45.67"));
        addSale(QStringLiteral("XS03"), QStringLiteral("2024-03-02 18:40:00"), QStringLiteral("8"));
        addSale(QStringLiteral("XS04"), QStringLiteral("2024-03-03 11:00:00"), QStringLiteral("20.1"));
        window.resize(1200, 900);
    }

    // Looks the set up anew on each call, so call it again after a query instead of holding the
    // pointer. Position 0 is the first day of the range.
    QBarSet *dailyBars() const
    {
        auto *series = qobject_cast<QBarSeries *>(tab->views().first()->chart()->series().first());
        return series->barSets().first();
    }
};

// Every text a chart draws as its view shows it: title, axis labels, legend entries.
QStringList drawnTexts(const QChart *chart)
{
    // Walks the whole scene, since the texts sit at different depths of the item tree. Both casts
    // are needed because neither Qt text class derives from the other. The list tells what is
    // drawn, not whether it lies within view.
    QStringList texts;
    for (QGraphicsItem *item : chart->scene()->items()) {
        if (!item->isVisible())
            continue;
        if (auto *text = dynamic_cast<QGraphicsTextItem *>(item))
            texts << text->toPlainText();
        else if (auto *simple = dynamic_cast<QGraphicsSimpleTextItem *>(item))
            texts << simple->text();
    }
    return texts;
}

// The legend's entries drawn whole inside it, in sorted order.
QStringList legendTextsDrawnWhole(const QChart *chart)
{
    // Both rectangles are in scene coordinates, so they compare directly. An entry that sticks out
    // even in part is dropped, and callers see it missing from the list.
    const QRectF legend = chart->legend()->sceneBoundingRect();
    QStringList texts;
    for (QGraphicsItem *item : chart->scene()->items())
        if (auto *text = dynamic_cast<QGraphicsTextItem *>(item);
            text && chart->legend()->isAncestorOf(text) && legend.contains(text->sceneBoundingRect()))
            texts << text->toPlainText();
    std::sort(texts.begin(), texts.end());
    return texts;
}

// Qt Charts cuts a label that lacks the room to "...", down to that alone.
bool cutShort(const QStringList &texts)
{
    // Looks for three separate dots. The single character "…", with which a product name may be
    // shortened, does not count here.
    return std::any_of(texts.begin(), texts.end(), [](const QString &text) { return text.contains(QStringLiteral("...")); });
}

// Twenty products, named short and long, ten alike up to their last characters.
QStringList productNames()
{
    // The first two are also labels that namesAndDaysShowAsText expects whole, so their wording is
    // tied to its data rows.
    QStringList names{"可乐",
                      "农夫山泉天然饮用水",
                      "康师傅红烧牛肉面五连包",
                      "伊利安慕希希腊风味酸奶原味205克×12盒",
                      "双汇王中王优级火腿肠",
                      "蒙牛特仑苏纯牛奶250毫升",
                      "洽洽香瓜子",
                      "旺旺雪饼",
                      "德芙丝滑牛奶巧克力",
                      "雀巢速溶咖啡原味"};
    for (int i = 0; i < 10; ++i)
        names << QStringLiteral("统一老坛酸菜牛肉面大食桶120克装口味%1").arg(i);
    return names;
}

// How many different colours a picture holds: a blank one has one or two.
int colours(const QImage &image)
{
    // Takes every third pixel across and down, about a ninth of the picture, which is enough to
    // tell a drawing from a blank.
    QSet<QRgb> seen;
    for (int y = 0; y < image.height(); y += 3)
        for (int x = 0; x < image.width(); x += 3)
            seen.insert(image.pixel(x, y));
    return int(seen.size());
}

} // namespace

// Each test opens its own window on its own store, so sales and queued file names do not carry
// over. Slots ending in _data feed rows to the slot of the same name, which runs once for each
// row.
class ChartTabTest : public QObject {
    Q_OBJECT

private slots:
    void drawsTheFiguresOfTheRange()
    {
        Charts charts;
        QVERIFY(charts.query());
        QVERIFY(charts.dialogs.shown.isEmpty());
        QVERIFY(charts.tab->figures());
        QCOMPARE(charts.tab->figures()->days.size(), 3);
        QBarSet *bars = charts.dailyBars();
        QCOMPARE(bars->count(), 3);
        // Position 1 is 2024-03-02, where two sales add up: 45.67 + 8.
        QCOMPARE(bars->at(1), 53.67);
        const QImage image = charts.tab->grab().toImage();
        QVERIFY(!image.isNull());
        QVERIFY2(colours(image) > 20, "the tab drew nothing");
    }

    void aSecondQueryDropsTheFirst()
    {
        Charts charts;
        QSignalSpy ended(charts.tab, &ChartTab::readEnded);
        auto *query = charts.tab->findChild<QPushButton *>(QStringLiteral("chartQuery"));
        // Nothing waits between the two clicks, so the second query comes while the first read may
        // still be under way. The first range covers three days and the second two, which tells
        // whose figures were kept.
        QTest::mouseClick(query, Qt::LeftButton);
        charts.tab->from()->setDateTime(QDateTime(QDate(2024, 3, 2), QTime(0, 0)));
        QTest::mouseClick(query, Qt::LeftButton);
        QVERIFY(ended.wait(10000));
        QTest::qWait(200); // the first read, had it been kept, would have ended by now
        QCOMPARE(ended.count(), 1);
        QCOMPARE(charts.tab->figures()->days.size(), 2);
        QCOMPARE(charts.dailyBars()->count(), 2);
    }

    void hoveringABarShowsItsExactValue()
    {
        Charts charts;
        QVERIFY(charts.query());
        // The signal is emitted by hand in place of a mouse move: true for entering the bar, 1 for
        // its position. The tab has to turn that position into a date and a value.
        emit charts.dailyBars()->hovered(true, 1);
        QVERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), QStringLiteral("2024-03-02 本期：53.67"));
    }

    void clickOnADayShowsItsJournal()
    {
        Charts charts;
        QVERIFY(charts.query());
        // The click has to bring the journal to the front with its range set to that whole day and
        // its query already run: the two records are XS02 and XS03.
        emit charts.dailyBars()->clicked(1);
        QCOMPARE(charts.window.tabs()->currentWidget(), charts.window.journal());
        QCOMPARE(charts.window.findChild<QDateTimeEdit *>(QStringLiteral("DateTimePicker1"))->dateTime(),
                 QDateTime(QDate(2024, 3, 2), QTime(0, 0)));
        QCOMPARE(charts.window.findChild<QDateTimeEdit *>(QStringLiteral("DateTimePicker2"))->dateTime(),
                 QDateTime(QDate(2024, 3, 2), QTime(23, 59, 59)));
        QCOMPARE(charts.window.journal()->result()->recordCount(), 2);
    }

    void savesThePicture_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("told");
        // The first name lacks an extension and must end up as charts.png; the second points into
        // a folder that does not exist in the fresh temporary one.
        QTest::newRow("saved, .png added") << "charts"
                                           << "图片保存完毕！";
        QTest::newRow("folder missing") << "missing/charts.png"
                                        << "图片保存失败：保存位置的文件夹不存在，请另选保存位置后重试。";
    }

    void savesThePicture()
    {
        QFETCH(QString, name);
        QFETCH(QString, told);
        Charts charts;
        QVERIFY(charts.query());
        QTemporaryDir folder;
        // The save dialog takes its answer from this queue, so the name has to be in before the
        // click.
        charts.dialogs.fileNames.enqueue(folder.filePath(name));
        QTest::mouseClick(charts.tab->findChild<QPushButton *>(QStringLiteral("chartSaveImage")), Qt::LeftButton);
        QVERIFY(charts.dialogs.shown.last().startsWith(told));
        QVERIFY(charts.dialogs.saveDefaultName.endsWith(QStringLiteral("销售图表2024-03-03.png")));
        // Looks for charts.png in the temporary folder in both rows: the picture must load exactly
        // when the message said it was saved.
        const QImage saved(folder.filePath(QStringLiteral("charts.png")));
        QCOMPARE(!saved.isNull(), told == QStringLiteral("图片保存完毕！"));
    }

    void exportsTheFigures()
    {
        Charts charts;
        QVERIFY(charts.query());
        QTemporaryDir folder;
        charts.dialogs.fileNames.enqueue(folder.filePath(QStringLiteral("figures.xls")));
        QTest::mouseClick(charts.tab->findChild<QPushButton *>(QStringLiteral("chartExport")), Qt::LeftButton);
        QCOMPARE(charts.dialogs.shown.last(), QStringLiteral("数据导出完毕！"));
        // A new query leaves nothing to export until all its figures are in.
        QTest::mouseClick(charts.tab->findChild<QPushButton *>(QStringLiteral("chartQuery")), Qt::LeftButton);
        QTest::mouseClick(charts.tab->findChild<QPushButton *>(QStringLiteral("chartExport")), Qt::LeftButton);
        QCOMPARE(charts.dialogs.shown.last(), QStringLiteral("没有可导出的数据！"));
        const QList<lbtest::ReadSheet> sheets = lbtest::readXls(folder.filePath(QStringLiteral("figures.xls")));
        QCOMPARE(sheets.size(), 1);
        const QList<QList<QVariant>> &rows = sheets.first().rows;
        QCOMPARE(rows.first(), (QList<QVariant>{QStringLiteral("图表"), QStringLiteral("项目"), QStringLiteral("笔数"),
                                                QStringLiteral("数量"), QStringLiteral("金额"), QStringLiteral("毛利")}));
        // Row 0 is the heading and row 1 is 2024-03-01, so row 2 is 2024-03-02 with its 2 sales.
        QCOMPARE(rows[2].mid(0, 3), (QList<QVariant>{QStringLiteral("每日销售"), QStringLiteral("2024-03-02"), 2.0}));
        QCOMPARE(rows[2][4], QVariant(53.67));
        // Found by item name, so the number of rows ahead of it does not matter; row.value(1)
        // gives an empty value for a row that is too short. All four sales were cash, hence 86.07.
        const auto cash = std::find_if(rows.begin(), rows.end(),
                                       [](const QList<QVariant> &row) { return row.value(1) == QStringLiteral("现金"); });
        QVERIFY(cash != rows.end());
        QCOMPARE(cash->value(4), QVariant(86.07));
    }

    void emptyChartsSayWhatToDo()
    {
        // No sale is added, so the query further down draws a range without sales; even then the
        // hint has to go.
        ChartWindow charts(QDate(2024, 3, 1));
        QVERIFY(charts.window.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
        for (QChartView *view : charts.tab->views())
            QVERIFY(drawnTexts(view->chart()).contains(QStringLiteral("选择时间后按“查询”")));
        // The window as it opens shows two charts whole.
        const QWidget *visible = charts.tab->charts()->parentWidget();
        const auto shownWhole = [visible](const QWidget *view) {
            return visible->rect().contains(QRect(view->mapTo(visible, QPoint()), view->size()));
        };
        // Layout settles as events are handled, so this is retried, not checked once.
        QTRY_VERIFY(shownWhole(charts.tab->views()[0]) && shownWhole(charts.tab->views()[1]));
        QVERIFY(charts.query());
        for (QChartView *view : charts.tab->views())
            QVERIFY(!drawnTexts(view->chart()).contains(QStringLiteral("选择时间后按“查询”")));
    }

    void namesAndDaysShowAsText_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QString>("chart");
        QTest::addColumn<QStringList>("labels"); // each drawn whole
        QTest::newRow("top amount") << QDate(2024, 3, 1) << topAmountTitle() << QStringList{"可乐", "农夫山泉天然饮用水"};
        QTest::newRow("top profit") << QDate(2024, 3, 1) << topProfitTitle() << QStringList{"可乐", "农夫山泉天然饮用水"};
        QTest::newRow("a week by day") << QDate(2024, 2, 26) << dailyAmountTitle()
                                       << QStringList{"02-26", "02-27", "02-28", "02-29", "03-01", "03-02", "03-03"};
        // Ninety-one days make thirteen weeks, each labelled by its Monday: 12-04, 12-11 and so on
        // to 02-26. The labels listed are a sample.
        QTest::newRow("a quarter by week")
            << QDate(2023, 12, 4) << dailyCountTitle() << QStringList{"12-04", "12-11", "01-01", "02-05", "02-26"};
        // The range touches thirteen months, and the year in the label tells the two Marches
        // apart.
        QTest::newRow("a year by month") << QDate(2023, 3, 4) << dailyAmountTitle()
                                         << QStringList{"2023-03", "2023-04", "2023-09", "2024-01", "2024-02"};
    }

    // At the size the window opens with: no label cut to "...", the products by name.
    void namesAndDaysShowAsText()
    {
        QFETCH(QDate, from);
        QFETCH(QString, chart);
        QFETCH(QStringList, labels);
        ChartWindow charts(from);
        const QStringList names = productNames();
        // Amounts run from 100 for the first name to 119 for the last. The first sells least yet
        // is among the labels expected, so the product charts must have room for all twenty.
        for (int i = 0; i < names.size(); ++i)
            addSale(QStringLiteral("XS%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("2024-03-02 10:00:00"),
                    QString::number(100 + i), QStringLiteral("69%1").arg(i, 4, 10, QLatin1Char('0')), names[i]);
        QVERIFY(charts.query());
        QChart *drawn = charts.chart(chart);
        QTRY_VERIFY(std::all_of(labels.begin(), labels.end(),
                                [&](const QString &label) { return drawnTexts(drawn).contains(label); }));
        const QStringList texts = drawnTexts(drawn);
        QVERIFY2(!cutShort(texts), qPrintable(texts.join(u'|')));
        if (drawn->series().first()->type() != QAbstractSeries::SeriesTypeHorizontalBar)
            return;
        // A long name cut with "…" keeps enough to be known by.
        for (const QString &name : names)
            QVERIFY2(std::any_of(texts.begin(), texts.end(),
                                 [&](const QString &text) {
                                     // A label “伊利安慕希希腊风…” keeps eight characters and passes; one
                                     // cut after seven fails.
                                     return text == name || (text.startsWith(name.left(8)) && text.contains(u'…'));
                                 }),
                     qPrintable(name));
    }

    void hoveringAProductTellsItsCodeAndName()
    {
        ChartWindow charts(QDate(2024, 3, 1));
        const QString name = QStringLiteral("伊利安慕希希腊风味酸奶原味205克×12盒整箱装");
        addSale(QStringLiteral("XS01"), QStringLiteral("2024-03-02 10:00:00"), QStringLiteral("1234.5"),
                QStringLiteral("6907992513560"), name);
        QVERIFY(charts.query());
        // A horizontal bar series is not a QBarSeries, so the cast goes to the base that both
        // kinds share.
        auto *series = qobject_cast<QAbstractBarSeries *>(charts.chart(topAmountTitle())->series().first());
        emit series->barSets().first()->hovered(true, 0);
        QCOMPARE(QToolTip::text(), QStringLiteral("6907992513560 %1 销售额：1234.5").arg(name));
    }

    void valueAxisHoldsBothPeriods_data()
    {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("previous");
        // In one row the line sets the height of the axis, in the other the bars, so an axis
        // fitted to only one of the two fails.
        QTest::newRow("the period before larger") << "12.3"
                                                  << "1000000";
        QTest::newRow("this period larger") << "1234567"
                                            << "45.67";
    }

    void valueAxisHoldsBothPeriods()
    {
        QFETCH(QString, current);
        QFETCH(QString, previous);
        ChartWindow charts(QDate(2024, 3, 1));
        addSale(QStringLiteral("XS01"), QStringLiteral("2024-03-02 10:00:00"), current);
        addSale(QStringLiteral("XS02"), QStringLiteral("2024-02-28 10:00:00"), previous);
        QVERIFY(charts.query());
        QChart *chart = charts.chart(dailyAmountTitle());
        QTRY_VERIFY(drawnTexts(chart).contains(QStringLiteral("1,000,000")));
        auto *bars = qobject_cast<QBarSeries *>(chart->series().first());
        auto *line = qobject_cast<QLineSeries *>(chart->series().last());
        QList<QPointF> points = line->points();
        // The top of each bar is taken as the point of its day position and value, so that bars
        // and line go through the same check.
        for (int day = 0; day < bars->barSets().first()->count(); ++day)
            points << QPointF(day, bars->barSets().first()->at(day));
        // Half a pixel of slack lets a point on the very edge count as inside despite rounding.
        const QRectF plot = chart->plotArea().adjusted(-0.5, -0.5, 0.5, 0.5);
        for (const QPointF &point : points)
            QVERIFY(plot.contains(chart->mapToPosition(point, line)));
        // The axis ends near the largest figure.
        const double largest = std::max(current.toDouble(), previous.toDouble());
        QVERIFY(qobject_cast<QValueAxis *>(chart->axes(Qt::Vertical).first())->max() <= largest * 1.25);
    }

    void pieShowsEveryCategory()
    {
        ChartWindow charts(QDate(2024, 3, 1));
        QList<int> categories;
        // Fifteen categories with 20. All but 6 bring in five times their number: 5 × (105 − 6 +
        // 20) = 595, as much as category 6 alone.
        for (int category = 1; category <= 14; ++category)
            categories << category;
        categories << 20;
        // 6:饮料 half of all (595 of 1190), category 20 the largest of the rest.
        for (int category : categories)
            addSale(QStringLiteral("XS%1").arg(category), QStringLiteral("2024-03-02 10:00:00"),
                    category == 6 ? QStringLiteral("595") : QString::number(category * 5),
                    QStringLiteral("69%1").arg(category), QStringLiteral("商品%1").arg(category), category);
        QVERIFY(charts.query());
        QChart *chart = charts.chart(categoryTitle());
        QStringList entries;
        for (QLegendMarker *marker : chart->legend()->markers())
            entries << marker->label();
        QCOMPARE(entries.size(), categories.size());
        QVERIFY2(entries.contains(QStringLiteral("6:饮料 50.0%")), qPrintable(entries.join(u'|')));
        // 100 of 1190 is 8.403 %, shown to one decimal; this category goes by its number alone.
        QVERIFY(entries.contains(QStringLiteral("20 8.4%")));
        // Each entry drawn whole inside the legend, none scrolled out of it.
        std::sort(entries.begin(), entries.end());
        QTRY_COMPARE(legendTextsDrawnWhole(chart), entries);
        // This set hides the function colours() within the test. No two slices may share a colour.
        QSet<QRgb> colours;
        for (QPieSlice *slice : qobject_cast<QPieSeries *>(chart->series().first())->slices())
            colours.insert(slice->color().rgb());
        QCOMPARE(colours.size(), categories.size());
    }
};

QTEST_MAIN(ChartTabTest)
#include "tst_chart_tab.moc"
