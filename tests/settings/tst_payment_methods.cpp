/*
 * Checks payment methods at two levels: savePaymentMethods() and readPaymentMethods() directly
 * against the store, then the same table edited through its tab in the settings window. A save
 * takes the complete list, so a stored method missing from it is deleted, and it returns an empty
 * string or the reason for refusing. A refused list leaves the table as it was. The three built-in
 * methods fill the first rows of the tab but have no rows in payment_method.
 */
#include "settings/settings_window.h"
#include "store/payment_methods.h"
#include "store/store.h"
#include "support/scripted_dialogs.h"
#include "support/temp_store.h"

#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

using namespace lb;
using lbtest::TempStore;

// Lets the type travel in a QVariant, which the test data columns need. The macro has to stand
// outside any namespace.
Q_DECLARE_METATYPE(lb::PaymentMethod)

namespace {

// Fields not named here keep their defaults, and a method built this way is stored as a new row
// with the next id.
PaymentMethod method(const QString &name, int order, const PaymentCodeRule &codes = {}, bool enabled = true)
{
    PaymentMethod m;
    m.name = name;
    m.order = order;
    m.codes = codes;
    m.enabled = enabled;
    return m;
}

// Gives one "column=value" text per row. The order is by id and not by sort_order, so a kept row
// and a new one can be told apart.
QStringList storedMethods()
{
    return TempStore::rows(QStringLiteral("SELECT id, mc, sort_order, enabled, code_prefixes, code_lengths"
                                          " FROM payment_method ORDER BY id"));
}

// The tab as the administrator sees it in the settings window.
struct Tab {
    TempStore home;
    lbtest::ScriptedDialogs dialogs;
    SettingsWindow window;
    QTableWidget *table = nullptr;

    Tab()
    {
        window.show();
        auto *tabs = window.findChild<QTabWidget *>(QStringLiteral("PageControl1"));
        // The tab is found by its caption, so its position among the others does not matter.
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->tabText(i) == QStringLiteral("支付方式"))
                tabs->setCurrentIndex(i);
        table = window.findChild<QTableWidget *>(QStringLiteral("paymentMethods"));
    }
    void click(const char *name) { window.findChild<QPushButton *>(QLatin1String(name))->click(); }
    QString cell(int row, int column) const { return table->item(row, column)->text(); }
};

} // namespace

class PaymentMethodsTest : public QObject {
    Q_OBJECT

private slots:
    void aListIsWrittenAsEdited()
    {
        TempStore home;
        // Given in the order 3, 1: 代金券 gets id 1 and 微信 id 2, while reading sorts by order and
        // returns 微信 first.
        QCOMPARE(savePaymentMethods({method("代金券", 3), method("微信", 1, {"10-15", "18"})}), QString());
        QList<PaymentMethod> methods = readPaymentMethods();
        QCOMPARE(methods.size(), 2);
        QCOMPARE(methods[0].name, QStringLiteral("微信")); // in their order
        methods[0].enabled = false;
        // Drops 代金券, which has the highest order. The next save thus carries a change, a removal
        // and an addition at once.
        methods.removeLast();
        methods << method("支付宝", 2, {"25-30", "16-24"});
        QCOMPARE(savePaymentMethods(methods), QString());
        // 微信 keeps id 2, so it was updated and not deleted and inserted again; the new method gets
        // 3.
        QCOMPARE(storedMethods(),
                 (QStringList{"id=2 mc=微信 sort_order=1 enabled=0 code_prefixes=10-15 code_lengths=18",
                              "id=3 mc=支付宝 sort_order=2 enabled=1 code_prefixes=25-30 code_lengths=16-24"}));
        // Passing true leaves out disabled methods: of the two stored, only 支付宝 is enabled.
        QCOMPARE(readPaymentMethods(true).size(), 1);
    }

    void refusedListsWriteNothing_data()
    {
        QTest::addColumn<QList<PaymentMethod>>("methods");
        QTest::addColumn<QString>("refusal");
        // A single space counts as no name, as names are compared trimmed; for the same reason "微信
        // " repeats 微信 in the third row.
        QTest::newRow("no name") << QList<PaymentMethod>{method(" ", 1)} << "支付方式的名称不能为空。";
        QTest::newRow("a built-in name") << QList<PaymentMethod>{method("现金", 1)}
                                         << "“现金”是固有的支付方式，请换一个名称。";
        QTest::newRow("twice") << QList<PaymentMethod>{method("微信", 1), method("微信 ", 2)} << "支付方式“微信”重复了。";
        PaymentMethod change = method("代金券", 1);
        change.givesChange = true;
        QTest::newRow("gives change") << QList<PaymentMethod>{change}
                                      << "只有现金可以找零，支付方式“代金券”的金额不能超过应收。";
        // The prefixes 10-15 are valid, so the refusal can only come from the length.
        QTest::newRow("a bad rule")
            << QList<PaymentMethod>{method("微信", 1, {"10-15", "eighteen"})}
            << "支付方式“微信”：付款码长度“eighteen”不正确：请写位数或范围，例如 18 或 16-24，至少 10 位。";
    }
    void refusedListsWriteNothing()
    {
        QFETCH(QList<PaymentMethod>, methods);
        QFETCH(QString, refusal);
        TempStore home;
        // A row is there beforehand, so a save that deleted before it checked the list would be
        // noticed.
        TempStore::exec(QStringLiteral("INSERT INTO payment_method (id, mc) VALUES (1, '挂账')"));
        QCOMPARE(savePaymentMethods(methods), refusal);
        QCOMPARE(storedMethods(), QStringList{"id=1 mc=挂账 sort_order=0 enabled=1 code_prefixes= code_lengths="});
    }

    void theTabShowsTheBuiltInsFixedAndSavesTheOthers()
    {
        Tab tab;
        QCOMPARE(tab.table->rowCount(), 3);
        QCOMPARE((QStringList{tab.cell(0, 0), tab.cell(1, 0), tab.cell(2, 0)}), (QStringList{"现金", "银联", "储值"}));
        QVERIFY(!(tab.table->item(0, 0)->flags() & Qt::ItemIsEditable));
        QCOMPARE(tab.table->item(0, 5)->checkState(), Qt::Checked); // cash gives change
        // Row 1 is 银联, one of the three built-ins that cannot be removed.
        tab.table->setCurrentCell(1, 0);
        tab.click("removePaymentMethod");
        QCOMPARE(tab.dialogs.shown, QStringList{"现金、银联和储值是固有的支付方式，不能删除。"});
        QCOMPARE(tab.table->rowCount(), 3);

        tab.click("addPaymentMethod");
        QCOMPARE(tab.table->rowCount(), 4);
        // The added method is row 3, after the built-ins. Column 0 is the name, 2 the enabled
        // tick, 3 the code prefixes and 4 the code lengths.
        tab.table->item(3, 0)->setText(QStringLiteral("微信"));
        tab.table->item(3, 3)->setText(QStringLiteral("10-15"));
        tab.table->item(3, 4)->setText(QStringLiteral("18"));
        tab.click("savePaymentMethods");
        QCOMPARE(tab.dialogs.shown.last(), QStringLiteral("支付方式已保存！"));
        // The order is 1 although the row is 3: built-in rows are not counted.
        QCOMPARE(storedMethods(), QStringList{"id=1 mc=微信 sort_order=1 enabled=1 code_prefixes=10-15 code_lengths=18"});

        // The second save must update id 1 and not add another row.
        tab.table->item(3, 2)->setCheckState(Qt::Unchecked);
        tab.click("savePaymentMethods");
        QCOMPARE(storedMethods(), QStringList{"id=1 mc=微信 sort_order=1 enabled=0 code_prefixes=10-15 code_lengths=18"});
        tab.table->setCurrentCell(3, 0);
        tab.click("removePaymentMethod");
        tab.click("savePaymentMethods");
        QCOMPARE(storedMethods(), QStringList());
    }

    // A store made before payment methods opens with none.
    void anOlderStoreGetsTheTable()
    {
        TempStore home;
        TempStore::exec(QStringLiteral("DROP TABLE payment_method"));
        // The missing table is made while a store is being opened, so the store has to be closed
        // and opened again after the drop.
        Store::close();
        QCOMPARE(Store::open(home.storePath()), QString());
        QCOMPARE(readPaymentMethods(), QList<PaymentMethod>());
    }
};

QTEST_MAIN(PaymentMethodsTest)
#include "tst_payment_methods.moc"
