// "促销管理" opened from the settings' "促销设置": add (a refused figure first), copy with
// the warning of two promotions on one product at once, end now; "导出xls" and "导入"
// taking the list out to a file and back.
#include "core/clock.h"
#include "import/import_dialog.h"
#include "promotions/promotion_import.h"
#include "promotions/promotion_store.h"
#include "promotions_window/promotion_editor.h"
#include "promotions_window/promotion_window.h"
#include "settings/settings_window.h"
#include "support/scripted_dialogs.h"
#include "support/temp_store.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace lb;
using lbtest::TempStore;

namespace {

// Finds a widget by its object name. The result is null when no descendant has both that name and
// type T, so the strings in these tests have to stay in step with the windows.
template <typename T> T *child(QWidget *w, const char *name)
{
    return w->findChild<T *>(QLatin1String(name));
}

// While the editor is up: the fields filled in, then "保存" pressed.
void whileEditing(PromotionWindow &window, const std::function<void(PromotionEditor *)> &fill)
{
    // The timer is set before the button that opens the editor is clicked, because that click does
    // not return until the editor is closed; the zero delay makes the lambda run while the editor
    // is up. fill is copied, since this function has returned by then.
    QTimer::singleShot(0, &window, [&window, fill] {
        fill(window.editor());
        // This press has to be one that is accepted, or the editor stays open and the click
        // waiting on it does not return.
        child<QPushButton>(window.editor(), "savePromotion")->click();
    });
}

// Every field of a promotion, for comparing two.
QString described(const Promotion &p)
{
    // products is a QSet, whose order may differ between equal sets, so the codes are sorted
    // before they are joined.
    QStringList products(p.products.begin(), p.products.end());
    products.sort();
    const auto time = [](const std::optional<QTime> &t) { return t ? t->toString() : QStringLiteral("-"); };
    // The id is part of the text, so two promotions only compare equal when their stores gave them
    // the same id.
    return QStringList{QString::number(p.id),
                       p.name,
                       promotionKindCode(p.kind),
                       p.period.firstDay.toString(Qt::ISODate),
                       p.period.lastDay.toString(Qt::ISODate),
                       time(p.period.from),
                       time(p.period.until),
                       QString::number(p.period.weekdays),
                       promotionCoverageCode(p.coverage),
                       QString::number(p.category),
                       products.join(u','),
                       QString::number(p.membersOnly),
                       p.memberCategory.value_or(QStringLiteral("-")),
                       QString::number(p.enabled),
                       p.price.toPlainText(),
                       QString::number(p.count),
                       QString::number(p.free),
                       p.threshold.toPlainText(),
                       p.off.toPlainText(),
                       QString::number(p.perThreshold)}
        .join(u' ');
}

// Keeps the order of readPromotions, so comparing two such lists checks that order as well.
QStringList describedStore()
{
    QStringList all;
    for (const Promotion &p : readPromotions())
        all << described(p);
    return all;
}

// Four promotions of different kinds, holding between them the values a trip through a spreadsheet
// could change: leading zeros, a time span over midnight, a name with a comma and quotes,
// decimals, a disabled entry. Fields not set here keep the defaults of Promotion and are compared
// as well.
QList<Promotion> samplePromotions()
{
    Promotion multibuy;
    multibuy.name = QStringLiteral("饮料三件十元");
    multibuy.kind = PromotionKind::Multibuy;
    multibuy.period.firstDay = QDate(2027, 1, 4);
    multibuy.period.lastDay = QDate(2027, 1, 10);
    // The end, 02:30, is earlier than the start, 22:00, and the pair has to come back in this
    // order.
    multibuy.period.from = QTime(22, 0);
    multibuy.period.until = QTime(2, 30);
    // Bits 6 and 7 alone, 64 + 128 = 192, so a mask shifted by one place on the way would show in
    // the comparison.
    multibuy.period.weekdays = (1 << 6) | (1 << 7);
    // Read as a number, 006901 would come back as 6901.
    multibuy.products = {QStringLiteral("006901"), QStringLiteral("6902")};
    // i is padded to five digits, so the codes run from 6901234500000 to 6901234500099; with the
    // two above that makes 102 different codes, about 1,400 characters once joined by commas.
    for (int i = 0; i < 100; ++i) // a cell far longer than a name may be
        multibuy.products << QStringLiteral("69012345%1").arg(i, 5, 10, QLatin1Char('0'));
    multibuy.price = Decimal(10);
    multibuy.count = 3;
    Promotion threshold;
    threshold.name = QStringLiteral("满99.5减10.05");
    threshold.kind = PromotionKind::Threshold;
    threshold.period.firstDay = threshold.period.lastDay = QDate(2027, 1, 6);
    threshold.coverage = PromotionCoverage::Category;
    threshold.category = 3;
    threshold.membersOnly = true;
    threshold.memberCategory = QStringLiteral("金卡会员");
    threshold.enabled = false;
    threshold.threshold = Decimal::parseOrZero(u"99.5");
    threshold.off = Decimal::parseOrZero(u"10.05");
    threshold.perThreshold = true;
    Promotion buyGet;
    buyGet.name = QStringLiteral("买二送一, \"全场\"");
    buyGet.kind = PromotionKind::BuyXGetY;
    buyGet.period.firstDay = QDate(2027, 2, 1);
    buyGet.period.lastDay = QDate(2027, 12, 31);
    buyGet.coverage = PromotionCoverage::All;
    buyGet.count = 2;
    buyGet.free = 1;
    Promotion member;
    member.name = QStringLiteral("会员鸡蛋");
    member.kind = PromotionKind::MemberPrice;
    member.period.firstDay = member.period.lastDay = QDate(2027, 1, 8);
    member.products = {QStringLiteral("2000001")};
    member.price = Decimal::parseOrZero(u"0.99");
    return {multibuy, threshold, buyGet, member};
}

} // namespace

class PromotionWindowTest : public QObject {
    Q_OBJECT

private slots:
    // 6 January 2027 is the day that the editor's default period and the last day of an ended
    // promotion are checked against.
    void init() { Clock::setFixed(QDateTime(QDate(2027, 1, 6), QTime(10, 0))); }
    // The fixed time is static state, so it is given back after each test.
    void cleanup() { Clock::useSystem(); }

    // Three steps on one store, each building on the rows left by the one before: the added
    // promotion is row 0, its copy is row 1, and the copy is the one that is ended.
    void addCopyEnd()
    {
        TempStore home;
        lbtest::ScriptedDialogs dialogs;
        PromotionWindow window;
        window.reload();
        window.show();
        auto *list = child<QTableWidget>(&window, "promotionList");

        whileEditing(window, [&](PromotionEditor *e) {
            child<QLineEdit>(e, "promotionName")->setText(QStringLiteral("可乐特价"));
            // The codes are parted by a full-width comma, as a Chinese input method types it, and
            // have to come out as two products.
            child<QLineEdit>(e, "covered")->setText(QStringLiteral("6901，6902"));
            // 2.505 has three decimals where two are allowed, so the first press brings one
            // message; 2.5 then passes at the press made by whileEditing.
            child<QLineEdit>(e, "price")->setText(QStringLiteral("2.505"));
            child<QPushButton>(e, "savePromotion")->click(); // refused: the editor stays
            child<QLineEdit>(e, "price")->setText(QStringLiteral("2.5"));
        });
        child<QPushButton>(&window, "addPromotion")->click();
        QCOMPARE(dialogs.shown, QStringList{QStringLiteral("请输入有效的促销价，最多两位小数！")});
        QList<Promotion> saved = readPromotions();
        QCOMPARE(saved.size(), 1);
        QCOMPARE(saved[0].name, QStringLiteral("可乐特价"));
        QCOMPARE(saved[0].products, (QSet<QString>{QStringLiteral("6901"), QStringLiteral("6902")}));
        QCOMPARE(saved[0].price.toPlainText(), QStringLiteral("2.5"));
        QCOMPARE(saved[0].period.firstDay, QDate(2027, 1, 6));
        // The default period is seven days counting today, from the 6th to the 12th.
        QCOMPARE(saved[0].period.lastDay, QDate(2027, 1, 12));
        QCOMPARE(list->rowCount(), 1);
        QStringList row;
        for (int c = 0; c < list->columnCount(); ++c)
            row << list->item(0, c)->text();
        QCOMPARE(row, (QStringList{QStringLiteral("可乐特价"), QStringLiteral("特价"),
                                   QStringLiteral("2027-01-06 至 2027-01-12"), QStringLiteral("全天"),
                                   QStringLiteral("2种商品"), QStringLiteral("所有顾客"), QStringLiteral("启用")}));

        dialogs.clear();
        list->setCurrentCell(0, 0);
        // The answer is queued before the click, since the question about the overlap comes up
        // inside it. The copy is saved untouched, so it still covers the products and days of the
        // original and has to overlap with it.
        dialogs.answers.enqueue(true);
        whileEditing(window, [](PromotionEditor *) {});
        child<QPushButton>(&window, "copyPromotion")->click();
        QCOMPARE(dialogs.shown, QStringList{QStringLiteral("“可乐特价（复制）”与“可乐特价”在同一时间促销同一商品，"
                                                           "结算时按对顾客最优惠的计算。仍要保存吗？")});
        QCOMPARE(readPromotions().size(), 2);

        // Ending the copy switches it off and makes today, the 6th, its last day; the original in
        // row 0 stays enabled.
        list->setCurrentCell(1, 0);
        dialogs.answers.enqueue(true);
        child<QPushButton>(&window, "endPromotion")->click();
        saved = readPromotions();
        QVERIFY(saved[0].enabled);
        QVERIFY(!saved[1].enabled);
        QCOMPARE(saved[1].period.lastDay, QDate(2027, 1, 6));
        QCOMPARE(list->item(1, 6)->text(), QStringLiteral("停用"));
    }

    // "导出xls" writes every promotion; "导入" of that file into an empty store makes the
    // same promotions again, numbers and all.
    void exportedAndImportedBack_data()
    {
        QTest::addColumn<QString>("name");
        // The rows differ only in the suffix, so the file name is all that the export and the
        // import have to tell the two formats apart.
        QTest::newRow("xls") << QStringLiteral("促销.xls");
        QTest::newRow("xlsx") << QStringLiteral("促销.xlsx");
    }

    void exportedAndImportedBack()
    {
        QFETCH(QString, name);
        // The first store is gone before the second is made, so the promotions can only come from
        // the file; dir stands outside the block to keep that file alive between the two.
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        QStringList before;
        {
            TempStore home;
            for (const Promotion &p : samplePromotions())
                savePromotion(p);
            before = describedStore();
            lbtest::ScriptedDialogs dialogs;
            PromotionWindow window;
            window.reload();
            // The export asks for its file name inside the click, so the path must already be
            // waiting in the queue.
            dialogs.fileNames.enqueue(path);
            child<QPushButton>(&window, "exportPromotionList")->click();
            QCOMPARE(dialogs.shown.last(), QStringLiteral("数据导出完毕！"));
        }
        TempStore empty;
        lbtest::ScriptedDialogs dialogs;
        // The dialog is not shown: openFile and then startImport are called directly, and the
        // result is read from lastOutcome.
        ImportDialog import(promotionImportTable());
        import.openFile(path);
        import.startImport();
        QCOMPARE(import.lastOutcome().added, 4);
        QVERIFY(import.lastOutcome().refused.isEmpty());
        QCOMPARE(describedStore(), before);
    }

    // The settings' promotions tab says how promotions meet the rates and opens the window.
    void openedFromTheSettings()
    {
        TempStore home;
        lbtest::ScriptedDialogs dialogs;
        SettingsWindow settings;
        QVERIFY(child<QLabel>(&settings, "promotionRule")->text().contains(QStringLiteral("不再享受会员折扣和全场打折")));
        QString title;
        // Runs while the click below is held by the modal window. The title is taken first, then
        // accept lets the click return; if no modal window is up, title stays empty and the
        // comparison fails.
        QTimer::singleShot(0, &settings, [&] {
            if (QWidget *open = QApplication::activeModalWidget()) {
                title = open->windowTitle();
                static_cast<QDialog *>(open)->accept();
            }
        });
        child<QPushButton>(&settings, "openPromotions")->click();
        QCOMPARE(title, QStringLiteral("促销管理"));
    }
};

QTEST_MAIN(PromotionWindowTest)
#include "tst_promotion_window.moc"
