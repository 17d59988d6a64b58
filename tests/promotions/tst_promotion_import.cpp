// The promotions imported from a file: each row checked whole as the editor checks a
// promotion, refused rows told with their line and reason, 编号 deciding new or existing.
#include "import/column_mapping.h"
#include "import/import_run.h"
#include "promotions/promotion_import.h"
#include "promotions/promotion_store.h"
#include "support/temp_store.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace lb;
using lbtest::TempStore;

namespace {

// Writes small CSV files, runs them through the real import and reads the promotions back from a
// temporary store. importCsv puts this header before the given rows, detects the format, guesses
// the mapping from the header and imports, in that order, as each step uses the one before. A test
// must create its TempStore before importing or saving. The cases cover refused rows, the choice
// between new and held promotions, and a file with other headings and no number column.
const QByteArray kHeader = "编号,名称,类型,开始日期,结束日期,开始时间,结束时间,星期,范围,类别,商品编号,仅限会员,"
                           "会员类别,启用,价格,件数,赠送件数,满减门槛,减免金额,每满减\n";

ImportOutcome importCsv(const QByteArray &rows, ExistingRows existing = ExistingRows::Skip)
{
    // Removes the folder when the function returns, so the import has to be finished by then.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("promotions.csv"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(kHeader + rows) < 0)
        qFatal("cannot write the file");
    // Closed before the path is read again, so that buffered rows are on the disk.
    file.close();
    ImportRequest request;
    request.path = path;
    request.table = &promotionImportTable();
    request.format = detectCsvFormat(fileHead(path));
    request.mapping = guessMapping(readPreview(path, request.format, 0).header, request.table->fields);
    request.existing = existing;
    return importFile(request);
}

} // namespace

// Uses the store on disk through the import, unlike tests of the engine alone, and gives each test
// a store of its own.
class PromotionImportTest : public QObject {
    Q_OBJECT

private slots:
    void refusedRows_data()
    {
        QTest::addColumn<QByteArray>("row");
        QTest::addColumn<QString>("reason");
        // A row that imports, with an empty number in front. Most cases replace one piece in a
        // copy of it, so the reason can come from that piece alone.
        const QByteArray good = ",可乐特价,特价,2027-01-04,2027-01-10,,,每天,指定商品,,6901,否,,是,2.5,0,0,0,0,否\n";
        QTest::newRow("multibuy of no units")
            << QByteArray(",三件十元,N件M元,2027-01-04,2027-01-10,,,,指定商品,,6901,否,,是,10,0,0,0,0,否\n")
            << QStringLiteral("件数至少为1！");
        QTest::newRow("ends before it starts")
            << QByteArray(",可乐特价,特价,2027-01-10,2027-01-04,,,,指定商品,,6901,否,,是,2.5,0,0,0,0,否\n")
            << QStringLiteral("结束日期不能早于开始日期！");
        QTest::newRow("no products") << QByteArray(good).replace(",6901,", ",,")
                                     << QStringLiteral("请至少输入一个商品编号！");
        QTest::newRow("one time only") << QByteArray(good).replace(",,,每天", ",08:00,,每天")
                                       << QStringLiteral("请同时输入开始和结束时间！");
        QTest::newRow("price in mills") << QByteArray(good).replace(",2.5,", ",2.505,")
                                        << QStringLiteral("请输入有效的促销价，最多两位小数！");
        QTest::newRow("off above threshold")
            << QByteArray(",满减,满减,2027-01-04,2027-01-10,,,,全部商品,,,否,,是,0,0,0,50,60,否\n")
            << QStringLiteral("减免金额须大于0且不超过门槛！");
        // The commas on both sides matter: the name 可乐特价 ends in the same word, and without them
        // it would be replaced as well.
        QTest::newRow("unknown kind") << QByteArray(good).replace(",特价,", ",打折,")
                                      << QStringLiteral("“类型”：类型必须是特价、N件M元、买X送Y、满减或会员价！");
        QTest::newRow("bad date") << QByteArray(good).replace("2027-01-10", "2027-02-30")
                                  << QStringLiteral("“结束日期”：日期必须写成“年-月-日”，如2027-01-31！");
        QTest::newRow("words for a date") << QByteArray(good).replace("2027-01-04", "下周一")
                                          << QStringLiteral("“开始日期”：日期必须写成“年-月-日”，如2027-01-31！");
        // Both times are impossible, and the reason names the start, so the columns are judged in
        // that order.
        QTest::newRow("bad time") << QByteArray(good).replace(",,,每天", ",25:00,26:00,每天")
                                  << QStringLiteral("“开始时间”：时间必须写成“时:分”，如08:30，全天请留空！");
        QTest::newRow("bad weekday") << QByteArray(good).replace("每天", "一八")
                                     << QStringLiteral("“星期”：星期必须写成“一三五”这样，每天请写“每天”！");
        QTest::newRow("formula") << QByteArray(good).replace("可乐特价", "=1+2")
                                 << QStringLiteral("“名称”：促销名称不能以=、+或@开头！");
        QTest::newRow("formula code") << QByteArray(good).replace(",6901,", ",@SUM(A1),")
                                      << QStringLiteral("“商品编号”：商品编号不能以=、+或@开头！");
        // One character more than the 255 allowed.
        QTest::newRow("very long code") << QByteArray(good).replace(",6901,", "," + QByteArray(256, '7') + ",")
                                        << QStringLiteral("“商品编号”：商品编号超过255个字！");
        QTest::newRow("very long name") << QByteArray(good).replace("可乐特价", QByteArray(300, 'x'))
                                        << QStringLiteral("“名称”：超过255个字，请缩短后再导入");
        // Replaces the leading comma, which puts -3 into the empty number column.
        QTest::newRow("bad id") << QByteArray(good).replace(0, 1, "-3,")
                                << QStringLiteral("“编号”：编号必须是正整数，新的促销请留空！");
        QTest::newRow("bad flag") << QByteArray(good).replace(",是,2.5", ",对,2.5")
                                  << QStringLiteral("“启用”：必须是“是”或“否”！");
        QTest::newRow("no name") << QByteArray(good).replace("可乐特价", "  ") << QStringLiteral("请输入促销名称！");
    }

    // A row no promotion can be made of is told with its line and never written; the
    // good row beside it is.
    void refusedRows()
    {
        QFETCH(QByteArray, row);
        QFETCH(QString, reason);
        TempStore home;
        const QByteArray good = ",可乐特价,特价,2027-01-04,2027-01-10,,,每天,指定商品,,6901,否,,是,2.5,0,0,0,0,否\n";
        const ImportOutcome outcome = importCsv(good + row);
        QCOMPARE(outcome.refused.size(), 1);
        QCOMPARE(outcome.refused[0].line, 3);
        QCOMPARE(outcome.refused[0].reason, reason);
        QCOMPARE(outcome.added, 1);
        QCOMPARE(readPromotions().size(), 1);
    }

    // 编号 held by the store: that promotion, skipped or updated; empty or unknown: a new
    // promotion numbered by the store, whatever the file said.
    void newUnlessTheNumberIsHeld()
    {
        TempStore home;
        Promotion held;
        held.name = QStringLiteral("旧特价");
        held.period.firstDay = held.period.lastDay = QDate(2027, 1, 4);
        held.products = {QStringLiteral("6901")};
        held.price = Decimal(3);
        // The store gives the first promotion number 1, the number the first row below refers to.
        QCOMPARE(savePromotion(held), 1);
        // The first row names the held number 1, the second an unknown 77, the third none. The two
        // codes in quotes are one cell and become two products.
        const QByteArray rows = "1,新特价,特价,2027-01-04,2027-01-10,,,六日,指定商品,,\"6901,6902\",否,,是,2.5,,,,,\n"
                                "77,远方特价,会员价,2027-01-04,2027-01-10,08:00,12:00,,全部商品,,,,金卡,否,1.2,,,,,\n"
                                ",满百减十,满减,2027-01-04,2027-01-10,,,,类别,3,,是,,,0,,,100,10,是\n";
        ImportOutcome outcome = importCsv(rows);
        QCOMPARE(outcome.added, 2);
        QCOMPARE(outcome.skipped, 1);
        QList<Promotion> stored = readPromotions();
        QCOMPARE(stored.size(), 3);
        QCOMPARE(stored[0].name, QStringLiteral("旧特价"));
        // The unknown 77 is not kept: the promotion gets the store's next number, 2.
        QCOMPARE(stored[1].id, 2);
        QCOMPARE(stored[1].name, QStringLiteral("远方特价"));
        QCOMPARE(stored[1].kind, PromotionKind::MemberPrice);
        QCOMPARE(stored[1].period.from, std::optional<QTime>(QTime(8, 0)));
        QCOMPARE(stored[1].memberCategory, std::optional<QString>(QStringLiteral("金卡")));
        QVERIFY(!stored[1].enabled);
        QCOMPARE(stored[2].coverage, PromotionCoverage::Category);
        QCOMPARE(stored[2].category, 3);
        QVERIFY(stored[2].enabled); // an empty 启用 is switched on, as a new promotion is
        QVERIFY(stored[2].membersOnly && stored[2].perThreshold);
        QCOMPARE(stored[2].off, Decimal(10));

        // Passes the first row alone, up to and including its line break, so the count must stay
        // at three while promotion 1 changes.
        outcome = importCsv(rows.left(rows.indexOf('\n') + 1), ExistingRows::Update);
        QCOMPARE(outcome.updated, 1);
        stored = readPromotions();
        QCOMPARE(stored.size(), 3);
        QCOMPARE(stored[0].name, QStringLiteral("新特价"));
        // 六日 sets bits 6 and 7, Saturday and Sunday.
        QCOMPARE(stored[0].period.weekdays, (1 << 6) | (1 << 7));
        QCOMPARE(stored[0].products, (QSet<QString>{QStringLiteral("6901"), QStringLiteral("6902")}));
        QCOMPARE(stored[0].price, Decimal::parseOrZero(u"2.5"));
    }

    // A file without a 编号 column at all: every row is a new promotion.
    void withoutNumbers()
    {
        TempStore home;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("own.csv"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The headings 促销名称 and 商品 differ from those of kHeader and must still be matched. The
        // dates use slashes without leading zeros, and a space separates the two codes.
        file.write("促销名称,类型,开始日期,结束日期,范围,商品,价格\n"
                   "鸡蛋特价,特价,2027/1/4,2027/1/5,指定商品,6901 6903,4.99\n");
        file.close();
        ImportRequest request;
        request.path = path;
        request.table = &promotionImportTable();
        // Reads with the request's default format, without the detection step importCsv makes.
        request.mapping = guessMapping(readPreview(path, request.format, 0).header, request.table->fields);
        const ImportOutcome outcome = importFile(request);
        QVERIFY(outcome.refused.isEmpty());
        QCOMPARE(outcome.added, 1);
        // value(0) gives an empty promotion if nothing was stored, so the comparisons fail instead
        // of reading outside the list.
        const Promotion p = readPromotions().value(0);
        QCOMPARE(p.name, QStringLiteral("鸡蛋特价"));
        QCOMPARE(p.period.lastDay, QDate(2027, 1, 5));
        QCOMPARE(p.products, (QSet<QString>{QStringLiteral("6901"), QStringLiteral("6903")}));
        QCOMPARE(p.price, Decimal::parseOrZero(u"4.99"));
    }
};

// Runs with a core application object but no windows.
QTEST_GUILESS_MAIN(PromotionImportTest)
#include "tst_promotion_import.moc"
