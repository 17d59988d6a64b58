// Goods brought back against their receipt: part of a sale, then the rest, then nothing
// more; stock, the member's stored value and points, the handover's returned figures
// and the link to the original follow each step. Driven through the till's F8 as the
// cashier does it.
#include "checkout/sale_posting.h"
#include "checkout/sale_returns.h"
#include "core/action_error.h"
#include "core/clock.h"
#include "core/session.h"
#include "store/config_file.h"
#include "store/store.h"
#include "support/scripted_dialogs.h"
#include "support/temp_store.h"
#include "till/return_dialog.h"
#include "till/sale.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

using lbtest::TempStore;

namespace {

// One name serves as the session's operator, the czy of the added lines and the key of the shift
// query, so what the tests add and what they read back belong together.
const QString kCashier = QStringLiteral("收银员1");

// Writes straight into the table of lines in progress. The price goes in twice, as dj and zje, and
// the amount is not worked out here: the caller passes price times quantity itself, such as 10 ×
// 0.455 = 4.55.
void addLine(const char *product, const char *price, const char *quantity, const char *amount)
{
    TempStore::exec(QStringLiteral("INSERT INTO posxssp (xsid, spid, spmc, lbid, dj, dzl, zje, sl, zhje, czy, cbj, jf)"
                                   " VALUES ('', ?, ?, 1, ?, 1, ?, ?, ?, ?, 1, 1)"),
                    {QString::fromLatin1(product), QStringLiteral("商品") + QString::fromLatin1(product),
                     QString::fromLatin1(price), QString::fromLatin1(price), QString::fromLatin1(quantity),
                     QString::fromLatin1(amount), kCashier});
}

// Posts what was added: 5 from the card, the rest in cash.
QString postWithMember(lb::Sale &sale, const QString &total)
{
    // The lines were inserted behind the sale's back, so it has to read them before it can be
    // posted.
    sale.reload(true);
    sale.renumber();
    lb::SelectedMember member;
    member.attached = true;
    member.cardNumber = QStringLiteral("8001");
    member.name = QStringLiteral("张三");
    member.balance = QStringLiteral("100");
    sale.setMember(member);
    // Kept before posting, because the sale object is used again afterwards while the caller needs
    // the number of this receipt.
    const QString number = sale.number();
    // For a total of 10.55 this leaves 5.55 in cash. A total below 5 would make the cash negative.
    const QString cash = (lb::Decimal::parseOrZero(total) - lb::Decimal(5)).toPlainText();
    lb::postSale(sale, {total, cash, QStringLiteral("0"), QStringLiteral("5"), QStringLiteral("0"), QStringLiteral("0")});
    return number;
}

// F8 at a till: the number typed, the quantities put into the dialog's lines, Enter, yes.
QStringList returnAtTheTill(lb::Sale &sale, const QString &number, const QList<QByteArray> &quantities, bool toCard = false)
{
    // A new script for each call: a confirmation left over from a refused return cannot answer the
    // next one.
    lbtest::ScriptedDialogs boxes;
    boxes.inputs.enqueue({true, number});
    boxes.answers.enqueue(true);
    // A timer of this call alone: when no dialog comes up it goes with the call.
    QTimer atTheDialog;
    atTheDialog.setSingleShot(true);
    // Runs inside the modal dialog's own event loop, while returnAgainstReceipt is still waiting
    // for the dialog to close.
    QObject::connect(&atTheDialog, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<lb::ReturnDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        auto *lines = dialog->findChild<QTableWidget *>(QStringLiteral("returnLines"));
        // Entry 1 is the bank card, as the last test shows by its xyk of -2.
        if (toCard)
            dialog->findChild<QComboBox *>(QStringLiteral("refundTo"))->setCurrentIndex(1);
        // Column 5 holds the quantity to give back, and the rows follow the order of the receipt's
        // lines. More quantities than rows would reach for an item that does not exist.
        for (int r = 0; r < quantities.size(); ++r)
            lines->item(r, 5)->setText(QString::fromLatin1(quantities[r]));
        // A refused quantity leaves the dialog open after Enter. It is then rejected, since
        // otherwise its event loop would go on and the test would hang.
        QTest::keyClick(dialog, Qt::Key_Return);
        if (dialog->isVisible())
            dialog->reject();
    });
    // Started before the action, which blocks as long as the dialog is open.
    atTheDialog.start(0);
    QWidget parent;
    // The tests look for refusals among the texts shown, so they go through runAction and not
    // through a catch of their own.
    lb::runAction([&] { lb::returnAgainstReceipt(sale, &parent); });
    return boxes.shown;
}

// The shift record, its sums in whole millionths.
QStringList shift()
{
    return TempStore::rows(QStringLiteral("SELECT sale_count, returned_lines, returned_quantity, returned_amount"
                                          " FROM shift_record WHERE czy = ?"),
                           {kCashier});
}

} // namespace

// Each test makes its own TempStore before the static helpers write to it, so no test sees
// another's stock, members or receipts.
class SaleReturnsTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and again for each data row.
    void init()
    {
        lb::session().currentOperator = kCashier;
        // The clock stands still until a test advances it. The advances between postings give them
        // different times, which the ordering by xsrq further down depends on.
        lb::Clock::setFixed(QDateTime(QDate(2024, 3, 5), QTime(9, 30)));
    }

    void partThenTheRestThenNothingMore()
    {
        TempStore store;
        TempStore::exec(QStringLiteral("UPDATE prt SET jf = 1"));
        TempStore::addProduct(QStringLiteral("1"), QStringLiteral("商品1"), QStringLiteral("2"));
        TempStore::addProduct(QStringLiteral("2"), QStringLiteral("商品2"), QStringLiteral("10"));
        TempStore::addMemberCategory(QStringLiteral("VIP"), QStringLiteral("1"));
        TempStore::addMember(QStringLiteral("8001"), QStringLiteral("张三"), QStringLiteral("139"), QStringLiteral("VIP"),
                             QStringLiteral("100"));
        lb::Sale sale;
        addLine("1", "2", "3", "6");
        addLine("2", "10", "0.455", "4.55"); // weighed
        const QString original = postWithMember(sale, QStringLiteral("10.55"));
        // The products start without stock, so selling takes them below zero: 0 - 3 and 0 - 0.455.
        QCOMPARE(TempStore::rows(QStringLiteral("SELECT kc FROM spxx ORDER BY id")), (QStringList{"kc=-3", "kc=-0.455"}));
        // The card pays 5 of its 100, while ye grows by the whole 10.55, the part paid from the
        // card included.
        QCOMPARE(TempStore::rows(QStringLiteral("SELECT zhje, ye FROM hyxx")), QStringList{"zhje=95 ye=10.55"});

        // One unit back: 2 goes back onto the card, which paid 5.
        lb::Clock::advance(60);
        QStringList told = returnAtTheTill(sale, original, {"1", "0"});
        // The question put before posting is the last text shown when a return goes through.
        QCOMPARE(told.last(), QStringLiteral("退款 2 元，确定退货吗？"));
        QCOMPARE(TempStore::rows(QStringLiteral("SELECT kc FROM spxx ORDER BY id")), (QStringList{"kc=-2", "kc=-0.455"}));
        QCOMPARE(TempStore::rows(QStringLiteral("SELECT zhje, ye FROM hyxx")), QStringList{"zhje=97 ye=8.55"});
        // There is just one return so far, so the scalar can only be its number. It is used again
        // below as a receipt that must be refused.
        const QString first = TempStore::scalar(QStringLiteral("SELECT xsid FROM sale_return")).toString();
        QCOMPARE(TempStore::rows(QStringLiteral("SELECT yfje, sfje, xj, xyk, czk, hy FROM posxsd WHERE id = ?"), {first}),
                 QStringList{"yfje=-2 sfje=-2 xj=0 xyk=0 czk=-2 hy=8001"});
        // The second line was given back with quantity 0 and leaves no row.
        QCOMPARE(TempStore::rows(QStringLiteral("SELECT spid, sl, zhje FROM lsxssp WHERE xsid = ?"), {first}),
                 QStringList{"spid=1 sl=-1 zhje=-2"});

        // Too many, or part of a counted unit, is refused; nothing is written.
        for (const auto &[quantities, refusal] :
             {std::pair{QList<QByteArray>{"3", "0"}, QStringLiteral("“商品1”最多还能退2。")},
              std::pair{QList<QByteArray>{"0.5", "0"}, QStringLiteral("“商品1”按件退货，数量必须是整数。")},
              std::pair{QList<QByteArray>{"0", "0.5"}, QStringLiteral("“商品2”最多还能退0.455。")}}) {
            // One of three units is back already, so 2 remain and 3 is too many. The weighed line
            // may be split, but 0.5 is more than its 0.455.
            told = returnAtTheTill(sale, original, quantities);
            QVERIFY2(told.contains(refusal), qPrintable(told.join(u'\n')));
            QCOMPARE(TempStore::scalar(QStringLiteral("SELECT count(*) FROM sale_return")).toInt(), 1);
        }

        // The rest: what is left of each line's amount, 3 more onto the card, 6.55 in cash.
        lb::Clock::advance(60);
        // 2 × 2 + 4.55 = 8.55. The card paid 5 and got 2 back, so it can take 3 more, and 8.55 - 3
        // = 5.55 goes out in cash.
        told = returnAtTheTill(sale, original, {"2", "0.455"});
        QCOMPARE(told.last(), QStringLiteral("退款 8.55 元，确定退货吗？"));
        QCOMPARE(TempStore::rows(QStringLiteral("SELECT kc FROM spxx ORDER BY id")), (QStringList{"kc=0", "kc=0"}));
        QCOMPARE(TempStore::rows(QStringLiteral("SELECT zhje, ye FROM hyxx")), QStringList{"zhje=100 ye=0"});
        QCOMPARE(TempStore::rows(QStringLiteral("SELECT d.xj, d.czk FROM posxsd d JOIN sale_return r ON r.xsid = d.id"
                                                " ORDER BY d.xsrq")),
                 (QStringList{"xj=0 czk=-2", "xj=-5.55 czk=-3"}));
        // The sale and both returns count as three. Returned lines are 1 + 2, the quantity is 1 +
        // 2 + 0.455 = 3.455 and the amount 2 + 8.55 = 10.55, both negative.
        QCOMPARE(shift(), QStringList{"sale_count=3 returned_lines=3 returned_quantity=-3455000 returned_amount=-10550000"});

        // Nothing more, and a return is no receipt to return against.
        QVERIFY(
            returnAtTheTill(sale, original, {"1"}).contains(QStringLiteral("单号“%1”的商品已经全部退过了。").arg(original)));
        QVERIFY(returnAtTheTill(sale, first, {"1"})
                    .contains(QStringLiteral("单号“%1”是一张退货单，不能再对它退货。").arg(first)));
        QVERIFY(returnAtTheTill(sale, QStringLiteral("XS0"), {"1"})
                    .contains(QStringLiteral("没有找到单号为“XS0”的销售，请核对小票。")));
        // Neither the posted returns nor the refused ones leave lines in the sale in progress.
        QCOMPARE(TempStore::scalar(QStringLiteral("SELECT count(*) FROM posxssp")).toInt(), 0);
    }

    // Negative lines rung without a receipt: past the shop's limit only an administrator
    // may post them; without a limit anyone may.
    void aReturnWithoutAReceiptIsLimitedForCashiers_data()
    {
        QTest::addColumn<QString>("limit");
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("posted");
        QTest::newRow("no limit") << QString() << QStringLiteral("收银员") << true;
        // Exactly the 12 given back below: the limit itself is still allowed.
        QTest::newRow("within the limit") << QStringLiteral("12") << QStringLiteral("收银员") << true;
        QTest::newRow("past it, a cashier") << QStringLiteral("9.99") << QStringLiteral("收银员") << false;
        QTest::newRow("past it, a manager") << QStringLiteral("9.99") << QStringLiteral("经理") << false;
        QTest::newRow("past it, an administrator") << QStringLiteral("9.99") << QStringLiteral("管理员") << true;
    }
    void aReturnWithoutAReceiptIsLimitedForCashiers()
    {
        QFETCH(QString, limit);
        QFETCH(QString, role);
        QFETCH(bool, posted);
        TempStore store;
        // The role is stored under the name of the session's operator, so it decides what this
        // posting may do.
        TempStore::addOperator(5, kCashier, role, QStringLiteral("1"));
        // Without a limit the setting is not written at all, which differs from writing an empty
        // or zero one.
        if (!limit.isEmpty())
            lb::WriteConfigValue(QStringLiteral("Set"), QStringLiteral("thxe"), limit);
        lb::Sale sale;
        addLine("1", "2", "1", "2");
        // The sale nets 2 - 12 = -10, but the refusal names 12: goods brought back are measured on
        // their own, not offset by goods sold.
        addLine("2", "6", "-2", "-12");
        sale.reload(true);
        sale.renumber();
        QString refused;
        try {
            // Called without runAction, so that a refusal arrives here as the exception itself.
            lb::postSale(sale, {QStringLiteral("-10"), QStringLiteral("-10"), QStringLiteral("0"), QStringLiteral("0"),
                                QStringLiteral("0"), QStringLiteral("0")});
        } catch (const lb::ActionError &e) {
            refused = e.text();
        }
        QCOMPARE(refused, posted
                              ? QString()
                              : QStringLiteral("不凭小票退货12元，超过了9.99元的上限：请按F8凭小票退货，或请管理员收银。"));
        QCOMPARE(TempStore::scalar(QStringLiteral("SELECT count(*) FROM posxsd")).toInt(), posted ? 1 : 0);
    }

    // A sale without a member gives cash back, or to the bank card when chosen; the sale in
    // progress must be empty first.
    void withoutAMemberTheMoneyGoesBackAsChosen()
    {
        TempStore store;
        TempStore::addProduct(QStringLiteral("1"), QStringLiteral("商品1"), QStringLiteral("2"));
        lb::Sale sale;
        addLine("1", "2", "2", "4");
        sale.reload(true);
        sale.renumber();
        const QString original = sale.number();
        // Paid wholly by bank card, the third figure; cash is the second.
        lb::postSale(sale, {QStringLiteral("4"), QStringLiteral("0"), QStringLiteral("4"), QStringLiteral("0"),
                            QStringLiteral("0"), QStringLiteral("0")});
        lb::Clock::advance(60);
        returnAtTheTill(sale, original, {"1"}, true);
        QCOMPARE(TempStore::rows(QStringLiteral("SELECT xj, xyk, czk FROM posxsd d JOIN sale_return r ON r.xsid = d.id")),
                 QStringList{"xj=0 xyk=-2 czk=0"});
        // One of the two units could still be returned, so the refusal below comes from this open
        // line and not from a used-up receipt.
        addLine("1", "2", "1", "2");
        sale.reload(true);
        QVERIFY(returnAtTheTill(sale, original, {"1"}).contains(QStringLiteral("请先结算或挂单当前的商品，再退货！")));
    }
};

// The return dialog is a widget and needs the QApplication this macro sets up.
QTEST_MAIN(SaleReturnsTest)
#include "tst_sale_returns.moc"
