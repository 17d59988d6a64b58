// The shop's other payment methods in the reports: the journal's "其他支付" with each
// method in its tooltip and in the export, and the charts' payment mix against sums
// made here from the rows as written.
#include "core/clock.h"
#include "core/texts.h"
#include "reports/chart_figures.h"
#include "reports/report_tab.h"
#include "reports/reports_window.h"
#include "store/store.h"
#include "support/scripted_dialogs.h"
#include "support/spreadsheet_reader.h"
#include "support/temp_store.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

using namespace lb;
using lbtest::TempStore;

namespace {

// The name is kept with each payment, so payments of one method can carry different names after a
// rename.
struct Paid {
    int method;
    QString name;
    Decimal amount;
};

// A sale as the tests mean it: taken is the whole amount, card, stored and others are parts of it,
// and what remains is the cash that stayed.
struct Sold {
    QString id;
    QDateTime time;
    Decimal taken, card, stored;
    QList<Paid> others;
};

void write(const Sold &s)
{
    Decimal others;
    for (const Paid &p : s.others)
        others += p.amount;
    // xj is the cash handed over: change not deducted, here 1 more than stayed.
    const Decimal cash = s.taken - s.card - s.stored - others + Decimal(1);
    // For a sale of 100 with 75.5 by other methods, 24.5 stayed in cash and xj is written as 25.5.
    // A report that took xj as it stands would come out 1 too high for each sale.
    TempStore::exec(QStringLiteral("INSERT INTO posxsd (id, xsrq, czy, yfje, sfje, yhje, xj, xyk, czk, cbje, zffs, djj,"
                                   " hy, hymc) VALUES (?, ?, '张三', ?, ?, 0, ?, ?, ?, 0, 2, 0, '', '')"),
                    {s.id, timeText(s.time), s.taken.toVariant(), s.taken.toVariant(), cash.toVariant(), s.card.toVariant(),
                     s.stored.toVariant()});
    for (const Paid &p : s.others)
        TempStore::exec(QStringLiteral("INSERT INTO sale_payment (xsid, method, mc, amount) VALUES (?, ?, ?, ?)"),
                        {s.id, p.method, p.name, p.amount.toVariant()});
}

// bounded() leaves out its upper end, so the result runs from 0 to 0.01 below most: for 20, from 0
// to 19.99.
Decimal cents(QRandomGenerator &random, int most)
{
    return Decimal(random.bounded(most * 100)) / Decimal(100);
}

} // namespace

// Each test has its own store and writes its rows before it runs a query, as the reports show what
// was there when they were asked.
class OtherPaymentsReportsTest : public QObject {
    Q_OBJECT

private slots:
    void theJournalShowsAndExportsThem()
    {
        TempStore home;
        lbtest::ScriptedDialogs dialogs;
        Clock::setFixed(QDateTime(QDate(2014, 7, 24), QTime(15, 30)));
        TempStore::exec(QStringLiteral("INSERT INTO payment_method (id, mc) VALUES (1, '微信'), (2, '代金券')"));
        write({"XS01",
               QDateTime(QDate(2014, 7, 24), QTime(9, 0)),
               Decimal(100),
               Decimal(),
               Decimal(),
               {{1, "微信", Decimal(40)}, {2, "代金券", *Decimal::parse(u"35.5")}}});
        write({"XS02", QDateTime(QDate(2014, 7, 24), QTime(10, 0)), Decimal(20), Decimal(), Decimal(), {}});
        ReportsWindow window;
        window.show();
        // The result is read straight after the click, without waiting, so the query has to be
        // done when the click returns.
        QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("Button1")), Qt::LeftButton);
        const QueryModel *journal = window.journal()->result();
        int column = -1;
        for (int c = 0; c < journal->columnCount(); ++c)
            if (journal->headerData(c, Qt::Horizontal).toString() == QStringLiteral("其他支付"))
                column = c;
        // column is still -1 if no heading matched, which fails here.
        QVERIFY(column > 0);
        QCOMPARE(column, journal->columnCount() - 1);
        QCOMPARE(journal->data(journal->index(0, column)).toString(), QStringLiteral("75.5"));
        QCOMPARE(journal->data(journal->index(0, column), Qt::ToolTipRole).toString(),
                 QStringLiteral("微信 40，代金券 35.5"));
        // XS02 has no other payments, which gives an empty text, not 0.
        QCOMPARE(journal->data(journal->index(1, column)).toString(), QString());

        QTemporaryDir folder;
        dialogs.fileNames << folder.filePath(QStringLiteral("out.xls"));
        QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("Button8")), Qt::LeftButton);
        const QList<lbtest::ReadSheet> sheets = lbtest::readXls(folder.filePath(QStringLiteral("out.xls")));
        QStringList header;
        for (const QVariant &name : sheets[0].rows.value(0))
            header << name.toString();
        // The first row of the export holds field names, not the headings seen on screen. The
        // tooltip's text gets a column of its own, qtzfmx.
        const qsizetype at = header.indexOf(QStringLiteral("qtzf"));
        QVERIFY(at >= 0);
        QCOMPARE(sheets[0].rows[1][at].toString(), QStringLiteral("75.5"));
        QCOMPARE(sheets[0].rows[1][header.indexOf(QStringLiteral("qtzfmx"))].toString(),
                 QStringLiteral("微信 40，代金券 35.5"));
    }

    void theShiftReportShowsThem()
    {
        TempStore home;
        lbtest::ScriptedDialogs dialogs;
        Clock::setFixed(QDateTime(QDate(2014, 7, 24), QTime(19, 0)));
        // 张三 took 100: 30 in cash and 60 + 10 by other methods. 李四 ends at the same moment with
        // cash alone.
        TempStore::exec(QStringLiteral("INSERT INTO jbbb (czy, kbdate, jbdate, jybs, jyje, jyxj, jyylk) VALUES"
                                       " ('张三', '2014-07-24 08:00:00', '2014-07-24 18:00:00', 3, 100, 30, 0),"
                                       " ('李四', '2014-07-24 08:00:00', '2014-07-24 18:00:00', 1, 9, 9, 0)"));
        // Rows name their shift by czy and jbdate together; as both shifts share jbdate, only czy
        // keeps these sums off the row of 李四.
        TempStore::exec(QStringLiteral("INSERT INTO handover_payment (czy, jbdate, method, mc, amount) VALUES"
                                       " ('张三', '2014-07-24 18:00:00', 1, '微信', 60),"
                                       " ('张三', '2014-07-24 18:00:00', 2, '支付宝', 10)"));
        ReportsWindow window;
        window.show();
        QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("Button5")), Qt::LeftButton);
        const QueryModel *shifts = window.shifts()->result();
        const int last = shifts->columnCount() - 1;
        QCOMPARE(shifts->headerData(last, Qt::Horizontal).toString(), QStringLiteral("其他支付"));
        QStringList shown;
        for (int r = 0; r < shifts->recordCount(); ++r)
            shown << shifts->data(shifts->index(r, last)).toString() + u'|'
                         + shifts->data(shifts->index(r, last), Qt::ToolTipRole).toString();
        // Sorting frees the test from the order of the rows; "|" sorts after digits, so the shift
        // without other payments comes second.
        shown.sort();
        QCOMPARE(shown, (QStringList{"70|微信 60，支付宝 10", "|"}));
    }

    // A store without them: the journal as it always was.
    void withoutThemTheJournalIsUnchanged()
    {
        TempStore home;
        lbtest::ScriptedDialogs dialogs;
        ReportsWindow window;
        QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("Button1")), Qt::LeftButton);
        // Compared as one string, so the order of the fields counts and an extra one would show.
        QCOMPARE(window.journal()->result()->fields().join(u','),
                 QStringLiteral("xsrq,id,yfje,sfje,yhje,xj,xyk,czy,cbje,hy,hymc,czk,lr"));
        QVERIFY(!window.shifts()->result()->fields().contains(QStringLiteral("qtzf")));
    }

    void thePaymentMixShowsEveryMethod()
    {
        TempStore home;
        // A fixed seed gives the same sales on every run. Adding or moving a draw changes the
        // figures after it.
        QRandomGenerator random(33);
        const QStringList names{"微信", "支付宝", "代金券"};
        QList<Sold> sales;
        const QDateTime start(QDate(2024, 3, 1), QTime(8, 0));
        for (int i = 0; i < 300; ++i) {
            Sold s{QStringLiteral("XS%1").arg(i, 4, 10, QLatin1Char('0')),
                   start.addSecs(i * 1800),
                   cents(random, 200),
                   {},
                   {},
                   {}};
            // The parts are drawn apart from the total, so the cash share of a sale can fall below
            // zero; the sums further down take it as it is.
            s.card = i % 5 == 0 ? cents(random, 20) : Decimal();
            s.stored = i % 7 == 0 ? cents(random, 20) : Decimal();
            // Every third sale has no other payments; in the rest each method has an even chance.
            // From sale 251 on, method 1 is written under its new name.
            if (i % 3 != 0)
                for (int m = 0; m < 3; ++m)
                    if (random.bounded(2) == 1)
                        s.others << Paid{m + 1, i > 250 && m == 0 ? QStringLiteral("微信支付") : names[m],
                                         cents(random, 30)};
            sales << s;
            write(s);
        }
        TempStore::rebuildSummaries();
        // From 03-02 09:00 to 03-07 08:00. With a sale each half hour, both ends are the exact
        // time of one, numbers 50 and 288, so the ends must count as inside, while sales on either
        // side stay out.
        const TimeBounds range{start.addDays(1).addSecs(3600), start.addDays(6)};

        Decimal cash, card, stored;
        QList<std::pair<int, std::pair<QString, Decimal>>> others; // by method, first used first
        for (const Sold &s : sales) {
            if (s.time < range.from || s.time > range.to)
                continue;
            // Counts the cash that stayed, without the extra 1 that write() puts in xj, so the mix
            // has to leave it out too.
            cash += s.taken - s.card - s.stored;
            card += s.card;
            stored += s.stored;
            for (const Paid &p : s.others) {
                cash -= p.amount;
                // Matched by number, since a method's name may change.
                auto it = std::find_if(others.begin(), others.end(), [&](const auto &o) { return o.first == p.method; });
                if (it == others.end())
                    it = others.insert(others.end(), {p.method, {p.name, Decimal()}});
                // Sales run in time order, so the name left at the end is the latest one used
                // within the range.
                it->second.first = p.name;
                it->second.second += p.amount;
            }
        }
        QStringList expected{QStringLiteral("现金 ") + cash.toPlainText(), QStringLiteral("银联卡 ") + card.toPlainText(),
                             QStringLiteral("储值卡 ") + stored.toPlainText()};
        for (const auto &[method, named] : others)
            expected << named.first + u' ' + named.second.toPlainText();

        const PaymentMix mix = paymentMix(Store::database(), range);
        QStringList shown{QStringLiteral("现金 ") + mix.cash.toPlainText(),
                          QStringLiteral("银联卡 ") + mix.bankCard.toPlainText(),
                          QStringLiteral("储值卡 ") + mix.storedValue.toPlainText()};
        for (const auto &[name, sum] : mix.others)
            shown << name + u' ' + sum.toPlainText();
        QCOMPARE(shown, expected);
        // Three fixed kinds and three methods. This checks the sample itself: had the draws left a
        // method out, the comparison would prove less.
        QCOMPARE(expected.size(), 6);
        // A method renamed within the range goes by its latest name.
        QVERIFY(std::any_of(expected.begin(), expected.end(),
                            [](const QString &line) { return line.startsWith(QStringLiteral("微信支付 ")); }));
    }
};

QTEST_MAIN(OtherPaymentsReportsTest)
#include "tst_other_payments_reports.moc"
