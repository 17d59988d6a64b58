/*
 * Drives the label rule page of the settings window through its real widgets and checks three
 * results: the dialogs shown, the list's texts and the rows in the store. A rule travels as one
 * string of nine fields parted by bars, which the fixture types into the widgets and reads back in
 * the same form. Each test gets its own fixture, with a store, scripted dialogs and a shown
 * window. Tests clear the recorded dialogs before a step whose messages they compare, since
 * messages pile up.
 */
#include "settings/settings_window.h"
#include "store/label_rule_table.h"
#include "support/scripted_dialogs.h"
#include "support/temp_store.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

using namespace lb;
using lbtest::TempStore;

namespace {

// Positions count from 1 and include both ends: start 3 with 5 digits ends at 3+5-1=7, and start 8
// with 5 digits ends at 12.
const QString kBuiltIn = QStringLiteral("默认规则：前缀22，13位：第3-7位商品编码，第8-12位金额（2位小数），不核对校验位");
// Follows the reason in refusals of a rule whose prefixes could be read as numbers.
const QString kNotSaved = QStringLiteral("规则没有保存。");

// The fields of a rule are typed and read as prefixes|length|code start|code digits|kind|value
// start|value digits|decimals|check digit (1 or 0).
struct Tab {
    // Members are built in this order and destroyed in reverse, so the store and the dialogs are
    // there before the window and outlast it.
    TempStore home;
    lbtest::ScriptedDialogs dialogs;
    SettingsWindow window;
    // Owned by the window; the constructor looks it up once.
    QListWidget *list = nullptr;

    // The page is picked by its caption, so moving it among the other tabs does not matter.
    Tab()
    {
        window.show();
        auto *tabs = window.findChild<QTabWidget *>(QStringLiteral("PageControl1"));
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->tabText(i) == QStringLiteral("条码规则"))
                tabs->setCurrentIndex(i);
        list = window.findChild<QListWidget *>(QStringLiteral("labelRules"));
    }
    // Finds by both type and object name and gives null if either differs, so callers must name
    // the widget's real class.
    template <typename T> T *field(const char *name) { return window.findChild<T *>(QLatin1String(name)); }
    QPushButton *button(const char *name) { return field<QPushButton>(name); }
    void type(const QString &text)
    {
        // All nine fields must be there, though one may be empty: "|13|3..." gives an empty first
        // part, which is how a missing prefix is typed.
        const QStringList f = text.split(u'|');
        field<QLineEdit>("labelPrefixes")->setText(f[0]);
        // On a combo box that is not editable, a text missing from its entries changes nothing, so
        // fields 1 and 4 must be spelled as the entries are.
        field<QComboBox>("labelCodeLength")->setCurrentText(f[1]);
        // A spin box pulls a number outside its range to the nearest limit; reading the fields
        // back with typed() would show that.
        field<QSpinBox>("labelPluStart")->setValue(f[2].toInt());
        field<QSpinBox>("labelPluLength")->setValue(f[3].toInt());
        field<QComboBox>("labelValueKind")->setCurrentText(f[4]);
        field<QSpinBox>("labelValueStart")->setValue(f[5].toInt());
        field<QSpinBox>("labelValueLength")->setValue(f[6].toInt());
        field<QSpinBox>("labelValueDecimals")->setValue(f[7].toInt());
        field<QCheckBox>("labelCheckDigit")->setChecked(f[8] == QLatin1String("1"));
    }
    QString typed()
    {
        // Same order as type(), so a string typed in can be compared directly with what the
        // widgets hold.
        return QStringList{field<QLineEdit>("labelPrefixes")->text(),
                           field<QComboBox>("labelCodeLength")->currentText(),
                           QString::number(field<QSpinBox>("labelPluStart")->value()),
                           QString::number(field<QSpinBox>("labelPluLength")->value()),
                           field<QComboBox>("labelValueKind")->currentText(),
                           QString::number(field<QSpinBox>("labelValueStart")->value()),
                           QString::number(field<QSpinBox>("labelValueLength")->value()),
                           QString::number(field<QSpinBox>("labelValueDecimals")->value()),
                           field<QCheckBox>("labelCheckDigit")->isChecked() ? "1" : "0"}
            .join(u'|');
    }
    void add(const QString &text)
    {
        type(text);
        button("addLabelRule")->click();
    }
    QStringList shown() const
    {
        QStringList items;
        for (int i = 0; i < list->count(); ++i)
            items << list->item(i)->text();
        return items;
    }
    // Ordered by id, so an index into the result follows the order in which rules were added.
    static QStringList stored() { return TempStore::rows(QStringLiteral("SELECT * FROM label_rule ORDER BY id")); }
};

// The value ends at 8+5-1=12, which leaves position 13 for the check digit.
const QString kWeight13 = QStringLiteral("20,21|13|3|5|重量|8|5|3|1");
const QString kWeight13Shown =
    QStringLiteral("规则1：前缀20,21，13位：第3-7位商品编码，第8-12位重量（3位小数），核对校验位");

} // namespace

// "条码规则": the shop's rules added, changed and deleted, each refused with its reason
// where it could not read codes or would read another rule's codes.
class LabelRulesTabTest : public QObject {
    Q_OBJECT

private slots:
    void theBuiltInRuleHeadsTheListAndIsNotChanged()
    {
        Tab tab;
        QCOMPARE(tab.shown(), QStringList{kBuiltIn});
        QCOMPARE(tab.list->currentRow(), 0);
        // The fields follow the selected row, here the built-in rule.
        QCOMPARE(tab.typed(), QStringLiteral("22|13|3|5|金额|8|5|2|0"));
        QVERIFY(!tab.button("changeLabelRule")->isEnabled());
        QVERIFY(!tab.button("deleteLabelRule")->isEnabled());
    }

    void aRuleIsAddedChangedAndDeleted()
    {
        Tab tab;
        // mid(5) cuts off "20,21", so the rule starts with "21，20": a wide comma and falling order
        // must both be taken and come out as "20,21".
        tab.add(QStringLiteral("21，20") + kWeight13.mid(5));
        QCOMPARE(tab.dialogs.shown, QStringList{QStringLiteral("条码规则已添加！")});
        QCOMPARE(tab.shown(), (QStringList{kBuiltIn, kWeight13Shown}));
        QCOMPARE(tab.list->currentRow(), 1);
        QCOMPARE(Tab::stored(),
                 QStringList{QStringLiteral(
                     "id=1 prefixes=20,21 code_length=13 plu_start=3 plu_length=5 value_start=8 value_length=5"
                     " value_kind=weight value_decimals=3 check_digit=1")});
        QVERIFY(tab.button("changeLabelRule")->isEnabled());

        tab.dialogs.clear();
        // The range "25-26" is stored as "25,26"; the code takes positions 3 to 8 and the value 9
        // to 14.
        tab.type(QStringLiteral("25-26|18|3|6|金额|9|6|2|0"));
        tab.button("changeLabelRule")->click();
        QCOMPARE(tab.dialogs.shown, QStringList{QStringLiteral("条码规则已保存！")});
        QCOMPARE(tab.shown().value(1),
                 QStringLiteral("规则1：前缀25,26，18位：第3-8位商品编码，第9-14位金额（2位小数），不核对校验位"));
        // The id is still 1: a change keeps the rule's row number and adds no second row.
        QCOMPARE(Tab::stored(),
                 QStringList{QStringLiteral(
                     "id=1 prefixes=25,26 code_length=18 plu_start=3 plu_length=6 value_start=9 value_length=6"
                     " value_kind=price value_decimals=2 check_digit=0")});

        // Reopened, the window shows what is kept.
        tab.window.hide();
        tab.window.show();
        QCOMPARE(tab.shown().size(), 2);
        tab.list->setCurrentRow(1);
        QCOMPARE(tab.typed(), QStringLiteral("25,26|18|3|6|金额|9|6|2|0"));

        tab.dialogs.clear();
        tab.button("deleteLabelRule")->click(); // No
        QCOMPARE(tab.dialogs.shown, QStringList{QStringLiteral("确定要删除规则1吗？")});
        QCOMPARE(Tab::stored().size(), 1);
        // With nothing queued the question counted as No and the row stayed; this queues one Yes
        // for the next click.
        tab.dialogs.answers.enqueue(true);
        tab.button("deleteLabelRule")->click();
        QCOMPARE(Tab::stored(), QStringList());
        QCOMPARE(tab.shown(), QStringList{kBuiltIn});
    }

    void refusedRules_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        // The end shared by the 13-digit position messages; each row puts the field's name before
        // it.
        const QString outside13 =
            QStringLiteral("的位置超出了条码：13位的条码中只能用第3到第12位（前两位是前缀，最后一位是校验位）。");
        QTest::newRow("no prefix") << "|13|3|5|金额|8|5|2|0" << QStringLiteral("请填写条码前缀，例如 20 或 21,22。");
        // The message names the prefix at fault, 19, and not the valid 20 beside it.
        QTest::newRow("prefix 19") << "19,20|13|3|5|金额|8|5|2|0" << QStringLiteral("条码前缀“19”不对：前缀只能是20到29。");
        QTest::newRow("prefix 30") << "28-30|13|3|5|金额|8|5|2|0" << QStringLiteral("条码前缀“30”不对：前缀只能是20到29。");
        // 9+5-1=13 is the check digit's place, which stays barred even with checking switched off.
        QTest::newRow("value past the check digit") << "24|13|3|5|金额|9|5|2|0" << QStringLiteral("金额") + outside13;
        QTest::newRow("code over the prefix") << "24|13|2|5|重量|8|5|3|0" << QStringLiteral("商品编码") + outside13;
        // 10+9-1=18, one past the last usable position, 17.
        QTest::newRow("18 digits: value past the end")
            << "24|18|3|6|重量|10|9|3|0"
            << QStringLiteral("重量的位置超出了条码：18位的条码中只能用第3到第17位（前两位是前缀，最后一位是校验位）。");
        // The code ends at 3+6-1=8, just where the value starts.
        QTest::newRow("code and value overlap")
            << "24|13|3|6|金额|8|5|2|0" << QStringLiteral("商品编码和金额的位置重叠了，请分开设置。");
        // Code 3 to 9 and value 10 to 14 fit and do not overlap, so only the limit on code digits
        // is broken.
        QTest::newRow("scale code of 7 digits") << "24|18|3|7|金额|10|5|2|0" << QStringLiteral("商品编码最多6位。");
        // Five decimals are not more than the five value digits, so it is the limit of 4 that
        // refuses them.
        QTest::newRow("5 decimals") << "24|13|3|5|重量|8|5|5|0"
                                    << QStringLiteral("重量的小数位数只能是0到4位，且不能多于重量的位数。");
        // Only 21 is shared with the stored rule, and one common prefix at the same length is
        // enough.
        QTest::newRow("shares prefix 21 at 13 digits")
            << "21-23|13|3|4|金额|7|5|2|0"
            << QStringLiteral("已有一条规则（前缀20,21，13位）读同样的条码：两条规则的前缀和长度不能重叠。");
    }
    // Each refused with its reason; nothing stored, the fields kept for correcting.
    void refusedRules()
    {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        Tab tab;
        // Stored first so that the last row has a rule to collide with; its own message is then
        // cleared.
        tab.add(kWeight13);
        tab.dialogs.clear();
        tab.add(typed);
        QCOMPARE(tab.dialogs.shown, QStringList{message + kNotSaved});
        QCOMPARE(Tab::stored().size(), 1);
        QCOMPARE(tab.shown(), (QStringList{kBuiltIn, kWeight13Shown}));
        // The prefixes stay as typed, "28-30" for instance, and are not rewritten into a list.
        QCOMPARE(tab.typed(), typed);
    }

    void prefixesThatAreNotNumbersAreRefused()
    {
        Tab tab;
        tab.add(QStringLiteral("二十|13|3|5|金额|8|5|2|0"));
        // Text that cannot be read as prefixes gets its own message, without the closing
        // kNotSaved.
        QCOMPARE(tab.dialogs.shown,
                 QStringList{QStringLiteral("前缀“二十”不对：请填写20到29之间的数字，用逗号分开，例如 20,21 或 23-25。")});
        QCOMPARE(Tab::stored(), QStringList());
    }

    // Another length, or the rule itself, is no overlap; a change onto another rule's codes is.
    void overlapsAreToldFromTheSameRule()
    {
        Tab tab;
        tab.add(kWeight13);
        // Prefix 21 is in the first rule too, but 18 digits against 13 keeps the two apart.
        tab.add(QStringLiteral("21|18|3|6|重量|9|5|3|1"));
        QCOMPARE(Tab::stored().size(), 2);
        tab.list->setCurrentRow(1);
        // Prefixes and length stay those of rule 1, so this would be refused if a rule were
        // compared with itself.
        tab.type(QStringLiteral("20,21|13|3|5|金额|8|5|2|0"));
        tab.dialogs.clear();
        tab.button("changeLabelRule")->click();
        QCOMPARE(tab.dialogs.shown, QStringList{QStringLiteral("条码规则已保存！")});
        tab.list->setCurrentRow(2);
        // Moves rule 2 to 13 digits with prefix 20, which rule 1 already reads.
        tab.type(QStringLiteral("20|13|3|5|重量|8|5|3|1"));
        tab.dialogs.clear();
        tab.button("changeLabelRule")->click();
        QCOMPARE(tab.dialogs.shown,
                 QStringList{QStringLiteral("已有一条规则（前缀20,21，13位）读同样的条码：两条规则的前缀和长度不能重叠。")
                             + kNotSaved});
        // section counts from 0, so fields 1 and 2 skip the id; the refused change has left the
        // second row as it was.
        QCOMPARE(Tab::stored().value(1).section(u' ', 1, 2), QStringLiteral("prefixes=21 code_length=18"));
    }
};

// The test class is declared in this source file, so its generated moc code has to be included
// below.
QTEST_MAIN(LabelRulesTabTest)
#include "tst_label_rules_tab.moc"
