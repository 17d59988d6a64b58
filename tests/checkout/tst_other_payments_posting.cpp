// What a sale paid by the shop's other methods leaves in the store: one sale_payment row
// per method used, in the posting's transaction and its entry for the shop server; the
// described columns keep their meaning. Returns against the receipt give back by method.
#include "checkout_fixture.h"

#include "checkout/sale_posting.h"
#include "checkout/sale_returns.h"
#include "core/action_error.h"
#include "store/outbox.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace checkouttest;
using lbtest::TempStore;

namespace {

// The method is built in memory with just an id and a name; its other fields keep their defaults.
// The posting copies both into sale_payment, so no row in payment_method is added for these tests.
lb::OtherPayment paid(int id, const QString &name, const QString &amount)
{
    lb::PaymentMethod method;
    method.id = id;
    method.name = name;
    return {method, amount};
}

// Posts the lines added, paid as given.
QString post(Checkout &till, const QString &due, const QString &cash, const QList<lb::OtherPayment> &others,
             const QString &change = QStringLiteral("0"))
{
    // The same loading steps as the fixture's open(), without showing the dialog. The number is
    // read before posting, since it is the key by which the tests find the posted rows afterwards.
    till.sale.reload(true);
    till.sale.renumber();
    const QString number = till.sale.number();
    // The three zeros are the card, the stored value and the discount, which these tests leave
    // unused.
    lb::postSale(till.sale, {due, cash, "0", "0", "0", change, others});
    return number;
}

// Takes the newest outbox entry and returns its "rows" object, in which each table name leads to
// an array of rows. With no entry or no such object the result is an empty object, not an error.
QJsonObject lastEntryRows()
{
    const QString payload =
        TempStore::scalar(QStringLiteral("SELECT payload FROM outbox ORDER BY id DESC LIMIT 1")).toString();
    return QJsonDocument::fromJson(payload.toUtf8()).object().value("rows").toObject();
}

} // namespace

class OtherPaymentsPostingTest : public QObject {
    Q_OBJECT

private slots:
    // Qt runs this after each test, including a failed one, so the outbox switched on by one test
    // is off again for the next.
    void cleanup() { lb::setOutboxEnabled(false); }

    void eachMethodUsedIsARowOfTheSale()
    {
        Checkout till;
        lb::setOutboxEnabled(true);
        Checkout::addLine("A", "25", "4");
        // Received is 20 + 40 + 35.5 - 0.5 change = 95, the sfje below. postSale takes the figures
        // as given and does not refuse them for missing the 100 due. The method with amount 0 must
        // leave no row.
        const QString number =
            post(till, "100", "20", {paid(1, "微信", "40"), paid(2, "支付宝", "0"), paid(3, "代金券", "35.5")}, "0.5");
        QCOMPARE(rows(QStringLiteral("SELECT yfje, sfje, xj, xyk, czk FROM posxsd")),
                 QStringList{"yfje=100 sfje=95 xj=20 xyk=0 czk=0"});
        QCOMPARE(rows(QStringLiteral("SELECT xsid, method, mc, amount FROM sale_payment ORDER BY rowid")),
                 (QStringList{QStringLiteral("xsid=%1 method=1 mc=微信 amount=40").arg(number),
                              QStringLiteral("xsid=%1 method=3 mc=代金券 amount=35.5").arg(number)}));
        const QJsonArray sent = lastEntryRows().value("sale_payment").toArray();
        QCOMPARE(sent.size(), 2);
        // The id and the amount travel as strings in the payload, not as JSON numbers.
        QCOMPARE(sent[0].toObject(), (QJsonObject{{"xsid", number}, {"method", "1"}, {"mc", "微信"}, {"amount", "40"}}));
    }

    void aSaleWithoutThemHasNoRows()
    {
        Checkout till;
        lb::setOutboxEnabled(true);
        Checkout::addLine("A", "25", "4");
        post(till, "100", "100", {paid(1, "微信", "0")});
        QCOMPARE(rows(QStringLiteral("SELECT count(*) AS n FROM sale_payment")), QStringList{"n=0"});
        // The table's key is left out altogether; it is not sent with an empty array.
        QVERIFY(!lastEntryRows().contains("sale_payment"));
        QCOMPARE(rows(QStringLiteral("SELECT sfje, xj FROM posxsd")), QStringList{"sfje=100 xj=100"});
    }

    // Paid 30 in cash and 70 by WeChat: a return gives back by WeChat first, as far as it
    // paid, then in cash; each refund confirmed by the cashier.
    void returnsGiveBackByMethod()
    {
        Checkout till;
        Checkout::addLine("A", "60", "1");
        Checkout::addLine("B", "40", "1");
        const QString original = post(till, "100", "30", {paid(1, "微信", "70")});

        // Looks up the original anew for each return, so the second one takes into account what
        // the first gave back. The quantities stand in the order of the sale's lines, with 0 for a
        // line that is kept, and one confirmation is queued for each return.
        const auto giveBack = [&](const QList<lb::Decimal> &quantities) {
            lb::SaleReturn goodsBack{lb::findOriginalSale(original), quantities};
            till.boxes.answers << true;
            lb::postReturn(till.sale, goodsBack, lb::RefundTo::Cash);
            return goodsBack.original;
        };
        // The fixture's clock stands still, so without these steps both returns would carry the
        // same time and the ORDER BY on xsrq could not tell them apart.
        lb::Clock::advance(60);
        const lb::OriginalSale seen = giveBack({lb::Decimal(1), lb::Decimal(0)});
        QCOMPARE(seen.cash.toPlainText(), QStringLiteral("30"));
        // WeChat paid 70, which covers the whole 60 of the first return, so no cash is given.
        QCOMPARE(till.boxes.shown.last(), QStringLiteral("已用微信退还顾客 60.00 元了吗？"));
        lb::Clock::advance(60);
        giveBack({lb::Decimal(0), lb::Decimal(1)});
        // WeChat has 70 - 60 = 10 left for the second return of 40; the other 30 comes from cash.
        QCOMPARE(till.boxes.shown.last(), QStringLiteral("已用微信退还顾客 10.00 元了吗？"));
        // The join with sale_return leaves out the original sale, and the left join would keep a
        // return that had no row for a method. Refunds are stored as negative amounts.
        QCOMPARE(rows(QStringLiteral("SELECT d.sfje, d.xj, p.amount FROM posxsd d JOIN sale_return r ON r.xsid = d.id"
                                     " LEFT JOIN sale_payment p ON p.xsid = d.id ORDER BY d.xsrq")),
                 (QStringList{"sfje=-60 xj=0 amount=-60", "sfje=-40 xj=-30 amount=-10"}));
    }

    void aRefundTheCashierDoesNotConfirmIsNotPosted()
    {
        Checkout till;
        Checkout::addLine("A", "60", "1");
        const QString original = post(till, "60", "0", {paid(1, "微信", "60")});
        lb::SaleReturn goodsBack{lb::findOriginalSale(original), {lb::Decimal(1)}};
        // No answer is queued, so the refund counts as unconfirmed and the return throws before
        // anything is kept.
        QVERIFY_THROWS_EXCEPTION(lb::ActionError, lb::postReturn(till.sale, goodsBack, lb::RefundTo::Cash));
        QCOMPARE(rows(QStringLiteral("SELECT count(*) AS n FROM sale_return")), QStringList{"n=0"});
        // posxssp holds the lines in progress. The original's line left it on posting, and the
        // refused return must not leave its own behind.
        QCOMPARE(rows(QStringLiteral("SELECT count(*) AS n FROM posxssp")), QStringList{"n=0"});
    }

    // A sale of a store made before these methods has no rows: cash is what it always was.
    void anOlderSaleIsReturnedFromItsColumns()
    {
        Checkout till;
        TempStore::exec(QStringLiteral("DROP TABLE sale_payment"));
        // Closed and opened again at the same path, so the sale is posted in a store that was
        // opened without the table.
        lb::Store::close();
        QCOMPARE(lb::Store::open(till.store.storePath()), QString());
        Checkout::addLine("A", "60", "1");
        const QString original = post(till, "60", "60", {});
        const lb::OriginalSale sale = lb::findOriginalSale(original);
        QCOMPARE(sale.cash.toPlainText(), QStringLiteral("60"));
        QVERIFY(sale.others.isEmpty());
    }
};

// No dialog is shown in these tests, but the fixture holds one as a member, so a QApplication is
// still needed.
QTEST_MAIN(OtherPaymentsPostingTest)
#include "tst_other_payments_posting.moc"
