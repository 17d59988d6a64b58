/*
 * Plays a cashier using the new-product dialog and checks what ends up in the store, in the
 * running sale and in the queue table spxx2. One catalogue server runs for the whole class, while
 * init() resets its tables and builds a fresh store, sale and dialog before each test. Opening the
 * dialog blocks, so a test passes its typing and clicks to openWhile(), which runs them while the
 * dialog is up; field texts are copied out there and compared after it has closed. Lookups go over
 * the till's catalogue connection, so startTill() has to run after the store exists and before the
 * dialog opens.
 */
#include "catalogue/catalogue_entry.h"
#include "catalogue/catalogue_server.h"
#include "catalogue/new_product.h"
#include "catalogue/new_product_dialog.h"
#include "core/clock.h"
#include "core/session.h"
#include "store/store.h"
#include "support/pg_server.h"
#include "support/scripted_dialogs.h"
#include "support/temp_store.h"
#include "till/sale.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

using lbtest::TempStore;

namespace {

const QString kRefused = QStringLiteral("售价不能为0或货号不能为空，请重新输入！");
const QString kNotANumber = QStringLiteral("售价必须是数字，请重新输入！");
// Must differ from QDialog::Rejected (0) and QDialog::Accepted (1), so that a result of 2 proves
// that the dialog neither stored nor cancelled by itself.
constexpr int kStillOpen = 2;
// init() puts this code into the catalogue for each test, so it is the one to use where a lookup
// must succeed.
const QString kKnownCode = QStringLiteral("6901234567890");

// Reads a field whether it is a plain line edit or an editable combo box. The name has to belong
// to an existing field of one of these two kinds, since the combo box found second is used
// unchecked.
QString text(QDialog &dialog, const char *name)
{
    // An editable combo box holds a line edit of its own. Searching direct children only keeps
    // that inner edit out, so a combo box is read through the second lookup.
    if (auto *edit = dialog.findChild<QLineEdit *>(QLatin1String(name), Qt::FindDirectChildrenOnly))
        return edit->text();
    return dialog.findChild<QComboBox *>(QLatin1String(name))->currentText();
}

// Writes a field the way text() reads it. For a combo box this changes only the edit text and
// selects no list entry, so currentIndex() stays what it was.
void setText(QDialog &dialog, const char *name, const QString &value)
{
    if (auto *edit = dialog.findChild<QLineEdit *>(QLatin1String(name), Qt::FindDirectChildrenOnly))
        edit->setText(value);
    else
        dialog.findChild<QComboBox *>(QLatin1String(name))->setEditText(value);
}

void clickAdd(QDialog &dialog)
{
    // click() runs the button's handler before it returns, so openWhile() can tell straight
    // afterwards whether the dialog has closed.
    dialog.findChild<QPushButton *>(QStringLiteral("Button1"))->click();
}

// Opens the dialog for a code and runs the action while it is up; a dialog the action
// leaves open is closed with kStillOpen.
int openWhile(lb::NewProductDialog &dialog, const QString &code, const std::function<void()> &action)
{
    // A zero timer fires only when an event loop runs, here the one inside openFor(), by which
    // time the fields are filled for the code. Capturing by reference relies on openFor() not
    // returning before the timer has fired.
    QTimer::singleShot(0, &dialog, [&] {
        action();
        // An action that stored or cancelled has already hidden the dialog. Calling done() then as
        // well would replace its result with kStillOpen.
        if (dialog.isVisible())
            dialog.done(kStillOpen);
    });
    return dialog.openFor(code);
}

} // namespace

class NewProductTest : public QObject {
    Q_OBJECT

    lbtest::PgServer server_;
    std::unique_ptr<TempStore> store_;
    std::unique_ptr<lbtest::ScriptedDialogs> dialogs_;
    std::unique_ptr<lb::Sale> sale_;
    std::unique_ptr<lb::NewProductDialog> dialog_;

    // The till's start: its catalogue connection opened by the synchronisation.
    void startTill(const QString &connectionText)
    {
        // The setting lies in the home folder of the current store, so store_ must exist by now.
        // The text that the synchronisation returns is ignored, because a test may also start the
        // till against a server that can't be reached.
        lbtest::writeCatalogueSetting(store_->home(), connectionText);
        lb::synchroniseCatalogue();
    }
    static int count(const char *table)
    {
        // A table name can't be bound as a query parameter, so it is joined into the text; the
        // callers pass literals.
        return TempStore::scalar(QStringLiteral("SELECT count(*) FROM ") + QLatin1String(table)).toInt();
    }
    // Fills the fields the cashier types, then adds.
    void add(const QString &price)
    {
        // The remaining fields keep what the dialog proposed or what the test typed before, so a
        // test that calls only add() stores those proposals.
        setText(*dialog_, "Edit6", price);
        clickAdd(*dialog_);
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(server_.start(), qPrintable(server_.error()));
        // Freezes the time before the first store and sale are made, so nothing derived from the
        // clock varies between runs.
        lb::Clock::setFixed(QDateTime(QDate(2014, 7, 24), QTime(15, 30)));
    }
    void cleanupTestCase() { server_.stop(); }

    void init()
    {
        // The session is global and outlives a test. A flag "N" left by an earlier test would
        // switch the catalogue off for the next one.
        lb::session().catalogueFlag.clear();
        // Must be set before a sale line is stored: the line's czy column is expected to carry
        // this name.
        lb::session().currentOperator = QStringLiteral("张三");
        server_.resetTables();
        // The blanks around the name are deliberate: the dialog is expected to show it trimmed.
        server_.exec(QStringLiteral("INSERT INTO lb_sptxm VALUES (?, ?, ?, ?, ?)"),
                     {kKnownCode, " 可口可乐 ", "500ml", "瓶", "广州"});
        store_ = std::make_unique<TempStore>();
        dialogs_ = std::make_unique<lbtest::ScriptedDialogs>();
        sale_ = std::make_unique<lb::Sale>();
        // Gives the sale its number, which the stored line must carry in xsid.
        sale_->renumber();
        // The dialog knows the sale only through these two callbacks: one tells the sale number,
        // the other reloads the lines. Both go through sale_, so the sale has to outlive the
        // dialog.
        dialog_ = std::make_unique<lb::NewProductDialog>(
            lb::SaleInProgress{[this] { return sale_->number(); }, [this] { sale_->reload(true); }});
        startTill(server_.connectionText());
    }
    void cleanup()
    {
        // Takes things down in reverse order of use: the dialog's callbacks reach into the sale,
        // and the store goes last, after the catalogue connections are closed.
        dialog_.reset();
        sale_.reset();
        lb::closeCatalogueConnections();
        dialogs_.reset();
        store_.reset();
    }

    void startsWithItsTextsAndLists()
    {
        lb::NewProductDialog &d = *dialog_;
        QCOMPARE(d.objectName(), QStringLiteral("TForm3"));
        QCOMPARE(d.windowTitle(), QStringLiteral("增加新商品"));
        auto *category = d.findChild<QComboBox *>(QStringLiteral("ComboBox2"));
        QCOMPARE(category->count(), 14);
        QCOMPARE(category->itemText(13), QStringLiteral("化工类"));
        // The category starts with a text but no selected entry. An index of -1 is therefore the
        // normal state when the cashier leaves the category alone; categoryGivesItsId() checks
        // which id it leads to.
        QCOMPARE(category->currentIndex(), -1);
        QCOMPARE(category->currentText(), QStringLiteral("其它类"));
        auto *unit = d.findChild<QComboBox *>(QStringLiteral("ComboBox1"));
        QCOMPARE(unit->count(), 13);
        QCOMPARE(unit->itemText(10), QStringLiteral("千克"));
        // Listed in the order code, name, specification, maker, unit, price, cost and opening
        // stock. storesProductAndOneSaleLine() shows the columns they go to: id, spmc, ggxh, sccs,
        // dw, sj, cbj and kc.
        const QStringList texts{text(d, "Edit1"),     text(d, "Edit2"), text(d, "Edit3"), text(d, "Edit5"),
                                text(d, "ComboBox1"), text(d, "Edit6"), text(d, "Edit4"), text(d, "Edit7")};
        QCOMPARE(texts, (QStringList{"", "商品", "", "", "个", "0", "0", "0"}));
        QLabel *note = nullptr;
        for (QLabel *label : d.findChildren<QLabel *>())
            if (label->text() == QStringLiteral("货号1----999为条码秤编码"))
                note = label;
        QVERIFY(note);
        QCOMPARE(note->toolTip(), QStringLiteral("如没有条码秤，则不用管它。"));
    }

    // With a known code only the price is left to type, so the focus goes there with the "0"
    // selected and the first key replaces it.
    void knownBarcodeProposesCatalogueData()
    {
        QStringList seen;
        QWidget *focus = nullptr;
        QString selected;
        openWhile(*dialog_, kKnownCode, [&] {
            seen = {text(*dialog_, "Edit1"), text(*dialog_, "Edit2"), text(*dialog_, "Edit3"), text(*dialog_, "ComboBox1"),
                    text(*dialog_, "Edit5")};
            // Focus and selection are read while the dialog is up. The pointer can still be used
            // after closing, because dialog_ keeps its widgets until cleanup().
            focus = dialog_->focusWidget();
            selected = dialog_->findChild<QLineEdit *>(QStringLiteral("Edit6"))->selectedText();
        });
        QCOMPARE(seen, (QStringList{kKnownCode, "可口可乐", "500ml", "瓶", "广州"}));
        QCOMPARE(focus ? focus->objectName() : QString(), QStringLiteral("Edit6"));
        QCOMPARE(selected, QStringLiteral("0"));
    }

    void unknownBarcodeFallsBackToPlaceholder()
    {
        // The first opening fills the fields with the known product, so the second one proves that
        // an unknown code clears them instead of showing the previous product's data.
        openWhile(*dialog_, kKnownCode, [] {});
        QStringList seen;
        openWhile(*dialog_, QStringLiteral("6909999999999"), [&] {
            seen = {text(*dialog_, "Edit1"), text(*dialog_, "Edit2"), text(*dialog_, "Edit3"), text(*dialog_, "ComboBox1"),
                    text(*dialog_, "Edit5")};
        });
        QCOMPARE(seen, (QStringList{"6909999999999", "商品", "", "个", ""}));
    }

    // A found row overwrites only the fields it has a value for. This row names just code and
    // name, so the specification, unit and maker of the product opened before stay, unlike with an
    // unknown code, which resets them.
    void catalogueColumnWithoutValueKeepsField()
    {
        server_.exec(QStringLiteral("INSERT INTO lb_sptxm (txm, spmc) VALUES (?, ?)"),
                     {QStringLiteral("6900000000123"), QStringLiteral("牙刷")});
        QStringList seen;
        openWhile(*dialog_, kKnownCode, [] {});
        openWhile(*dialog_, QStringLiteral("6900000000123"), [&] {
            seen = {text(*dialog_, "Edit2"), text(*dialog_, "Edit3"), text(*dialog_, "ComboBox1"), text(*dialog_, "Edit5")};
        });
        QCOMPARE(seen, (QStringList{"牙刷", "500ml", "瓶", "广州"}));
    }

    // With the flag at "N" nothing is looked up, not even a code the catalogue holds. Opening
    // replaces the code alone and keeps the name, unit and price typed the last time.
    void offlineKeepsLastTexts()
    {
        lb::session().catalogueFlag = QStringLiteral("N");
        openWhile(*dialog_, QStringLiteral("111"), [&] {
            setText(*dialog_, "Edit2", QStringLiteral("散装糖"));
            setText(*dialog_, "ComboBox1", QStringLiteral("斤"));
            setText(*dialog_, "Edit6", QStringLiteral("7.5"));
        });
        QStringList seen;
        openWhile(*dialog_, kKnownCode, [&] {
            seen = {text(*dialog_, "Edit1"), text(*dialog_, "Edit2"), text(*dialog_, "ComboBox1"), text(*dialog_, "Edit6")};
        });
        QCOMPARE(seen, (QStringList{kKnownCode, "散装糖", "斤", "7.5"}));
    }

    // Zero is judged by value, so "0.00" is refused like "0". An empty price counts as zero and
    // gets the same message, while "12a" is reported as no number rather than read as 12. A code
    // of blanks counts as empty even with a valid price of 5.
    void refusesZeroPriceOrEmptyCode_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("price 0") << "123"
                                 << "0" << kRefused;
        QTest::newRow("price 0.00") << "123"
                                    << "0.00" << kRefused;
        QTest::newRow("price not a number") << "123"
                                            << "12a" << kNotANumber;
        QTest::newRow("price empty") << "123"
                                     << "" << kRefused;
        QTest::newRow("code blank") << "   "
                                    << "5" << kRefused;
    }
    void refusesZeroPriceOrEmptyCode()
    {
        QFETCH(QString, code);
        QFETCH(QString, price);
        QFETCH(QString, refusal);
        // kStillOpen shows that the refusal leaves the dialog up, so the cashier can correct the
        // entry.
        QCOMPARE(openWhile(*dialog_, code, [&] { add(price); }), kStillOpen);
        QCOMPARE(dialogs_->shown, QStringList{refusal});
        QCOMPARE(count("spxx"), 0);
        QCOMPARE(count("posxssp"), 0);
    }

    // The limit 9999999.99 is itself allowed and 10000000, one cent more, is not. It holds for the
    // negative side too, as the cost of -10000000 shows. "1e35" is read as a number and so fails
    // on its range, not as text; the opening stock has a message of its own.
    void figuresBeyondRangeAreRefused_data()
    {
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("cost");
        QTest::addColumn<QString>("openingStock");
        QTest::addColumn<QString>("problem"); // empty: may be stored
        const QString amount = QStringLiteral("金额超出范围（最大9999999.99）");
        QTest::newRow("all at the range's end") << "9999999.99"
                                                << "9999999.99"
                                                << "9999999.99"
                                                << "";
        QTest::newRow("price beyond") << "10000000"
                                      << "0"
                                      << "0" << amount;
        QTest::newRow("price 1e35") << "1e35"
                                    << "0"
                                    << "0" << amount;
        QTest::newRow("cost beyond") << "5"
                                     << "-10000000"
                                     << "0" << amount;
        QTest::newRow("opening stock beyond") << "5"
                                              << "0"
                                              << "1e35" << QStringLiteral("数量超出范围（最大9999999.99）");
        QTest::newRow("price not a number") << "abc"
                                            << "0"
                                            << "0" << kNotANumber;
    }
    // Asks the check directly, without dialog or store, so the upper limit can be tried without
    // storing anything.
    void figuresBeyondRangeAreRefused()
    {
        QFETCH(QString, price);
        QFETCH(QString, cost);
        QFETCH(QString, openingStock);
        QFETCH(QString, problem);
        lb::NewProduct product;
        product.code = QStringLiteral("123");
        product.priceText = price;
        product.costText = cost;
        product.openingStockText = openingStock;
        QCOMPARE(lb::newProductProblem(product), problem);
    }

    void storesProductAndOneSaleLine()
    {
        const int result = openWhile(*dialog_, QStringLiteral("2001"), [&] {
            setText(*dialog_, "Edit2", QStringLiteral("手工馒头"));
            setText(*dialog_, "Edit3", QStringLiteral("100g"));
            setText(*dialog_, "Edit5", QStringLiteral("本地"));
            // A cost that is no number doesn't stop the sale: it is stored as 0, whereas such a
            // price is refused.
            setText(*dialog_, "Edit4", QStringLiteral("abc"));
            setText(*dialog_, "Edit7", QStringLiteral("12.5"));
            add(QStringLiteral("1.5"));
        });
        QCOMPARE(result, int(QDialog::Accepted));
        QVERIFY(dialogs_->shown.isEmpty());

        QSqlQuery p = lb::Store::run(QStringLiteral("SELECT id, lbid, spmc, dw, ggxh, sj, sccs, cbj, kc, jf, zk FROM spxx"));
        QVERIFY(p.next());
        QCOMPARE(p.value(0).toString(), QStringLiteral("2001"));
        // No category was chosen, so the product falls into category 1.
        QCOMPARE(p.value(1).toInt(), 1);
        QCOMPARE(p.value(2).toString(), QStringLiteral("手工馒头"));
        QCOMPARE(p.value(3).toString(), QStringLiteral("个"));
        QCOMPARE(p.value(4).toString(), QStringLiteral("100g"));
        QCOMPARE(lb::Decimal::fromVariant(p.value(5)), lb::Decimal::parseOrZero(u"1.5"));
        QCOMPARE(p.value(6).toString(), QStringLiteral("本地"));
        QCOMPARE(lb::Decimal::fromVariant(p.value(7)), lb::Decimal(0));
        QCOMPARE(lb::Decimal::fromVariant(p.value(8)), lb::Decimal::parseOrZero(u"12.5"));
        QCOMPARE(p.value(9).toInt(), 1);
        QCOMPARE(p.value(10).toInt(), 1);

        QSqlQuery l = lb::Store::run(
            QStringLiteral("SELECT xsid, dj, spid, sl, zje, czy, dzl, zhje, spmc, lbid, cbj, jf FROM posxssp"));
        QVERIFY(l.next());
        QCOMPARE(l.value(0).toString(), sale_->number());
        QCOMPARE(l.value(2).toString(), QStringLiteral("2001"));
        const lb::Decimal price = lb::Decimal::parseOrZero(u"1.5");
        // Unit price and both amounts equal 1.5, because the line is for one piece and dzl is 1.
        for (int column : {1, 4, 7})
            QCOMPARE(lb::Decimal::fromVariant(l.value(column)), price);
        QCOMPARE(lb::Decimal::fromVariant(l.value(3)), lb::Decimal(1));
        QCOMPARE(lb::Decimal::fromVariant(l.value(6)), lb::Decimal(1));
        QCOMPARE(l.value(5).toString(), QStringLiteral("张三"));
        QCOMPARE(l.value(8).toString(), QStringLiteral("手工馒头"));
        QCOMPARE(l.value(9).toInt(), 1);
        // The line doesn't copy these two from the product: its cost stays NULL although the
        // product has cost 0, and its jf is 0 although the product's is 1.
        QVERIFY(l.value(10).isNull());
        QCOMPARE(l.value(11).toInt(), 0);
        QVERIFY(!l.next());

        // The test never reloads the sale itself, so the line can appear here only through the
        // reload callback given to the dialog.
        QCOMPARE(sale_->lines()->recordCount(), 1);
        QCOMPARE(sale_->lines()->currentRecord(), 0);
        QCOMPARE(sale_->totalText(), QStringLiteral("1.5"));
    }

    // The id is the list index plus one: index 13 gives 14 and index 9 gives 10. With nothing
    // chosen the id is 1, whatever text stands in the box.
    void categoryGivesItsId_data()
    {
        QTest::addColumn<int>("chosen");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("lbid");
        QTest::newRow("化工类") << 13 << "" << 14;
        QTest::newRow("烟酒类") << 9 << "" << 10;
        QTest::newRow("其它类") << 0 << "" << 1;
        QTest::newRow("none chosen, start text") << -1 << "" << 1;
        QTest::newRow("none chosen, other text") << -1 << "杂货" << 1;
    }
    void categoryGivesItsId()
    {
        QFETCH(int, chosen);
        QFETCH(QString, typed);
        QFETCH(int, lbid);
        openWhile(*dialog_, QStringLiteral("3001"), [&] {
            auto *category = dialog_->findChild<QComboBox *>(QStringLiteral("ComboBox2"));
            if (chosen >= 0)
                category->setCurrentIndex(chosen);
            if (!typed.isEmpty())
                category->setEditText(typed);
            add(QStringLiteral("2"));
        });
        QCOMPARE(TempStore::scalar(QStringLiteral("SELECT lbid FROM spxx")).toInt(), lbid);
        // The sale line has its own copy of the category id, so both tables are checked.
        QCOMPARE(TempStore::scalar(QStringLiteral("SELECT lbid FROM posxssp")).toInt(), lbid);
    }

    // The code is already taken, so storing fails after the price and code checks have passed. The
    // old product must keep its name and no sale line may remain for the product that wasn't
    // stored.
    void refusedProductWritesNothing()
    {
        TempStore::addProduct(QStringLiteral("4001"), QStringLiteral("老商品"), QStringLiteral("9"));
        QCOMPARE(openWhile(*dialog_, QStringLiteral("4001"), [&] { add(QStringLiteral("5")); }), kStillOpen);
        QCOMPARE(dialogs_->shown.size(), 1);
        QVERIFY(!dialogs_->shown.first().isEmpty());
        // Rules out the zero-price message: the cashier must see a different reason.
        QVERIFY(dialogs_->shown.first() != kRefused);
        QCOMPARE(count("spxx"), 1);
        QCOMPARE(TempStore::scalar(QStringLiteral("SELECT spmc FROM spxx")).toString(), QStringLiteral("老商品"));
        QCOMPARE(count("posxssp"), 0);
        QCOMPARE(count("spxx2"), 0);
    }

    // A product is queued for upload only if its code is long enough, the catalogue is in use and
    // reachable, and it doesn't know the code. Here 13 characters are enough and 7 are not.
    void queuesOnlyWhatTheCatalogueLacks_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("situation");
        QTest::addColumn<int>("queued");
        QTest::newRow("long, unknown") << "6909999999999"
                                       << "online" << 1;
        QTest::newRow("long, known") << kKnownCode << "online" << 0;
        QTest::newRow("7 characters, unknown") << "6909999"
                                               << "online" << 0;
        QTest::newRow("long, unknown, catalogue off") << "6909999999999"
                                                      << "flag N" << 0;
        QTest::newRow("long, unknown, catalogue down") << "6909999999999"
                                                       << "down" << 0;
    }
    void queuesOnlyWhatTheCatalogueLacks()
    {
        QFETCH(QString, code);
        QFETCH(QString, situation);
        QFETCH(int, queued);
        // init() has already opened the connection, so this row shows that the flag alone is
        // enough to prevent queuing.
        if (situation == QLatin1String("flag N"))
            lb::session().catalogueFlag = QStringLiteral("N");
        if (situation == QLatin1String("down")) {
            // The working connection from init() has to go first, otherwise the dialog could still
            // use it.
            lb::closeCatalogueConnections();
            startTill(lbtest::PgServer::unreachableConnectionText());
        }
        // The product is stored and sold in each of these situations; a missing catalogue affects
        // only the queue.
        QCOMPARE(openWhile(*dialog_, code, [&] { add(QStringLiteral("3.2")); }), int(QDialog::Accepted));
        QCOMPARE(count("spxx2"), queued);
        if (queued) {
            QSqlQuery q = lb::Store::run(QStringLiteral("SELECT id, lbid, spmc, dw, ggxh, sj, sccs FROM spxx2"));
            QVERIFY(q.next());
            QCOMPARE(q.value(0).toString(), code);
            QCOMPARE(q.value(2).toString(), QStringLiteral("商品"));
            QCOMPARE(q.value(3).toString(), QStringLiteral("个"));
            QCOMPARE(lb::Decimal::fromVariant(q.value(5)), lb::Decimal::parseOrZero(u"3.2"));
        }
    }

    // Two presses of Enter complete the entry: the first moves from the price to the button, the
    // second presses it. The focus is noted in between, since the second press closes the dialog.
    void enterInPriceMovesToButton()
    {
        QString afterEnter;
        const int result = openWhile(*dialog_, QStringLiteral("5001"), [&] {
            auto *price = dialog_->findChild<QLineEdit *>(QStringLiteral("Edit6"));
            price->setText(QStringLiteral("4"));
            QTest::keyClick(price, Qt::Key_Return);
            afterEnter = dialog_->focusWidget()->objectName();
            QTest::keyClick(dialog_->focusWidget(), Qt::Key_Return);
        });
        QCOMPARE(afterEnter, QStringLiteral("Button1"));
        QCOMPARE(result, int(QDialog::Accepted));
        QCOMPARE(count("spxx"), 1);
    }

    // Without a code Enter doesn't lead on to the button, so the focus stays in the price field
    // and nothing is stored.
    void enterInPriceWithoutCodeStays()
    {
        QString afterEnter;
        openWhile(*dialog_, QStringLiteral(" "), [&] {
            auto *price = dialog_->findChild<QLineEdit *>(QStringLiteral("Edit6"));
            price->setText(QStringLiteral("4"));
            QTest::keyClick(price, Qt::Key_Return);
            afterEnter = dialog_->focusWidget()->objectName();
        });
        QCOMPARE(afterEnter, QStringLiteral("Edit6"));
        QCOMPARE(count("spxx"), 0);
    }

    void escapeStoresNothing()
    {
        const int result = openWhile(*dialog_, QStringLiteral("6001"), [&] {
            setText(*dialog_, "Edit6", QStringLiteral("8"));
            // The price is valid by now, so only the Escape key keeps the product from being
            // stored. No question is asked before closing.
            QTest::keyClick(dialog_->focusWidget(), Qt::Key_Escape);
        });
        QCOMPARE(result, int(QDialog::Rejected));
        QCOMPARE(count("spxx"), 0);
        QCOMPARE(count("posxssp"), 0);
        QVERIFY(dialogs_->shown.isEmpty());
    }
};

// The dialog is made of widgets, which need the QApplication that this macro creates.
QTEST_MAIN(NewProductTest)
#include "tst_new_product.moc"
