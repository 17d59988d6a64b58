// "促销统计" against sums worked out here from the same random rows, and its export.
#include "core/clock.h"
#include "promotions_window/promotion_report.h"
#include "reports/report_tab.h"
#include "support/scripted_dialogs.h"
#include "support/spreadsheet_reader.h"
#include "support/temp_store.h"
#include "ui/query_model.h"

#include <QDateEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <map>
#include <random>
#include <set>

using namespace lb;
using lbtest::TempStore;

namespace {

// What one promotion should add up to over the period. Sales are a set because several lines may
// carry the same sale id and the report's "bs" is checked as the number of distinct sales, not of
// lines.
struct ExpectedSums {
    std::set<QString> sales;
    Decimal units, amount, saving;
};

} // namespace

class PromotionReportTest : public QObject {
    Q_OBJECT

private slots:
    void sumsPerPromotionOverThePeriod()
    {
        TempStore home;
        lbtest::ScriptedDialogs dialogs;
        Clock::setFixed(QDateTime(QDate(2027, 1, 10), QTime(18, 0)));
        // The fixed seed makes the generator give the same numbers on each run, so a failure can
        // be repeated.
        std::mt19937 random(35);
        auto pick = [&](int below) { return std::uniform_int_distribution<int>(0, below - 1)(random); };
        std::map<int, ExpectedSums> expected;
        for (int i = 0; i < 300; ++i) {
            const int promotion = 1 + pick(3);
            // 300 rows draw from only 80 sale ids, so ids must repeat, and one sale can turn up on
            // several days and under several promotions.
            const QString sale = QStringLiteral("XS%1").arg(pick(80));
            // Days 2 to 12 of January: 4 to 10 are the period, its first and last second included.
            const QDateTime at(QDate(2027, 1, 2 + pick(11)), pick(2) ? QTime(0, 0) : QTime(23, 59, 59));
            // The divisor is 1 or 100, so a draw of 250 becomes either 250 whole units or 2.5. The
            // draw starts at 1, so no row has zero units.
            const Decimal units = Decimal::fraction(1 + pick(500), pick(2) ? 1 : 100);
            const Decimal amount = Decimal::fraction(pick(100000), 100), saving = Decimal::fraction(pick(3000), 100);
            // The loop counter serves as sale_line, so no two rows share it. OR IGNORE would drop
            // a clashing row without a word, while the sums below would still count it.
            TempStore::exec(
                QStringLiteral(
                    "INSERT OR IGNORE INTO promoted_line (xsid, sale_line, promotion, name, sl, zhje, saving, xsrq)"
                    " VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                {sale, i, promotion, QStringLiteral("促销%1").arg(promotion), units.toVariant(), amount.toVariant(),
                 saving.toVariant(), at.toString(u"yyyy-MM-dd HH:mm:ss")});
            // Rows outside the period are stored all the same, so the query has something to leave
            // out. The nearest ones lie at 23:59:59 on the 3rd and 00:00:00 on the 11th.
            if (at.date() < QDate(2027, 1, 4) || at.date() > QDate(2027, 1, 10))
                continue;
            // The entry appears with the first row inside the period, so a promotion with none
            // there is expected to have no row in the report either.
            ExpectedSums &e = expected[promotion];
            e.sales.insert(sale);
            e.units += units;
            e.amount += amount;
            e.saving += saving;
        }
        PromotionReport report;
        report.findChild<QDateEdit *>(QStringLiteral("promotionFrom"))->setDate(QDate(2027, 1, 4));
        report.findChild<QDateEdit *>(QStringLiteral("promotionTo"))->setDate(QDate(2027, 1, 10));
        report.findChild<QPushButton *>(QStringLiteral("queryPromotions"))->click();
        const QueryModel &result = *report.tab()->result();
        QCOMPARE(result.recordCount(), int(expected.size()));
        int r = 0;
        // The map runs in rising order of promotion, so these checks also demand that the report's
        // rows come in that order.
        for (const auto &[promotion, e] : expected) {
            QCOMPARE(result.value(r, QStringLiteral("promotion")).toInt(), promotion);
            QCOMPARE(result.value(r, QStringLiteral("name")).toString(), QStringLiteral("促销%1").arg(promotion));
            QCOMPARE(result.value(r, QStringLiteral("bs")).toInt(), int(e.sales.size()));
            QCOMPARE(result.number(r, QStringLiteral("sl")).toPlainText(), e.units.toPlainText());
            QCOMPARE(result.number(r, QStringLiteral("zhje")).toPlainText(), e.amount.toPlainText());
            QCOMPARE(result.number(r, QStringLiteral("yh")).toPlainText(), e.saving.toPlainText());
            ++r;
        }

        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("promotions.xls"));
        // The file name has to be queued before the click, as the export asks for it while the
        // click is being handled.
        dialogs.fileNames << file;
        report.findChild<QPushButton *>(QStringLiteral("exportPromotions"))->click();
        QCOMPARE(dialogs.shown.last(), QStringLiteral("数据导出完毕！"));
        const QList<lbtest::ReadSheet> sheets = lbtest::readXls(file);
        QCOMPARE(sheets.size(), 1);
        QStringList header;
        // value(0) yields an empty row when the sheet has none, so the header check below fails in
        // the ordinary way instead of reading past the end.
        for (const QVariant &name : sheets[0].rows.value(0))
            header << name.toString();
        // The result's fields, as every report exports them.
        QCOMPARE(header.join(u','), QStringLiteral("promotion,name,bs,sl,zhje,yh"));
        QCOMPARE(sheets[0].rows.size(), int(expected.size()) + 1);
        // The clock is shared by the whole process, so it is handed back to the system time.
        Clock::useSystem();
    }
};

QTEST_MAIN(PromotionReportTest)
#include "tst_promotion_report.moc"
