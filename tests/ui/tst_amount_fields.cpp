#include "checkout/checkout_fixture.h"
#include "members/member_window_fixture.h"
#include "stock/stock_fixture.h"
#include "stock/stock_window.h"

#include <QTabWidget>

namespace {

const QString kWidest = QStringLiteral("9,999,999.99");

// The windows whose amount fields are checked, each open on a store of its own.
class Forms {
public:
    QLineEdit *field(const QString &window, const QString &name)
    {
        if (window == QLatin1String("checkout")) {
            checkout = std::make_unique<checkouttest::Checkout>();
            checkouttest::Checkout::addLine(QStringLiteral("6901"), QStringLiteral("3.5"), QStringLiteral("1"));
            return checkout->open() ? checkout->edit(qPrintable(name)) : nullptr;
        }
        if (window == QLatin1String("stock")) {
            stockStore = std::make_unique<stocktest::StockStore>();
            stock = std::make_unique<lb::StockWindow>();
            stock->findChild<QTabWidget *>(QStringLiteral("PageControl1"))->setCurrentIndex(1); // 库存调整
            stock->show();
            return QTest::qWaitForWindowActive(stock.get()) ? stock->findChild<QLineEdit *>(name) : nullptr;
        }
        members = std::make_unique<memberstest::Members>();
        lbtest::TempStore::addMemberCategory(QStringLiteral("VIP"), QStringLiteral("0.9"));
        lbtest::TempStore::addMember(QStringLiteral("8001"), QStringLiteral("会员1"), QStringLiteral("13800000001"),
                                     QStringLiteral("VIP"), QStringLiteral("0"));
        members->open();
        members->select(QStringLiteral("memberGrid"), 0);
        members->click(QStringLiteral("showTopUpButton"));
        QApplication::setActiveWindow(members->window.get());
        return QTest::qWaitForWindowActive(members->window.get()) ? members->edit(name) : nullptr;
    }

    std::unique_ptr<checkouttest::Checkout> checkout;
    std::unique_ptr<stocktest::StockStore> stockStore;
    std::unique_ptr<lb::StockWindow> stock;
    std::unique_ptr<memberstest::Members> members;
};

QRect cursorRect(const QLineEdit *field)
{
    return field->inputMethodQuery(Qt::ImCursorRectangle).toRect();
}

// Whether the field shows `text` whole: with the cursor after its last character nothing
// has scrolled out on the left (a field too narrow scrolls to keep the cursor in view), so
// the cursor stands the text's width from where it stands in an empty field.
bool showsWhole(QLineEdit *field, const QString &text)
{
    field->clear();
    field->repaint(); // the field works out its scrolling as it paints
    const int start = cursorRect(field).center().x();
    field->setText(text);
    field->end(false);
    field->repaint();
    const int moved = cursorRect(field).center().x() - start;
    return qAbs(moved - field->fontMetrics().horizontalAdvance(text)) <= 1; // the cursor stands on a whole pixel
}

// The widget before `field` that Tab leaves for it.
QWidget *tabbedFrom(QWidget *field)
{
    QWidget *before = field->previousInFocusChain();
    while (before != field && !(before->isVisible() && before->isEnabled() && (before->focusPolicy() & Qt::TabFocus)))
        before = before->previousInFocusChain();
    return before;
}

} // namespace

class AmountFieldsTest : public QObject {
    Q_OBJECT

private slots:
    void wholeFigureShownAndSelectedOnEntry_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("field");
        for (const char *name : {"Edit1", "Edit6", "Edit7", "Edit2", "Edit8"})
            QTest::newRow(qPrintable(QStringLiteral("checkout %1").arg(QLatin1String(name)))) << "checkout" << name;
        QTest::newRow("stock 本次进价") << "stock"
                                        << "Edit7";
        QTest::newRow("stock 数量") << "stock"
                                    << "Edit8";
        QTest::newRow("stock 实付金额") << "stock"
                                        << "Edit15";
        QTest::newRow("top-up 收款") << "members"
                                     << "receivedEdit";
        QTest::newRow("top-up 实充") << "members"
                                     << "creditedEdit";
    }
    void wholeFigureShownAndSelectedOnEntry()
    {
        QFETCH(QString, window);
        QFETCH(QString, field);
        Forms forms;
        QLineEdit *edit = forms.field(window, field);
        QVERIFY(edit);
        QVERIFY(edit->isVisible());
        QVERIFY2(showsWhole(edit, kWidest), qPrintable(QStringLiteral("%1 px wide").arg(edit->width())));

        // Tab into the field selects what it holds.
        QWidget *before = tabbedFrom(edit);
        before->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(before, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), edit);
        QVERIFY(!edit->text().isEmpty());
        QCOMPARE(edit->selectedText(), edit->text());

        // So does the click that brings the focus, wherever it lands; the next click places the cursor.
        before->setFocus(Qt::OtherFocusReason);
        const QPoint inside(edit->width() / 3, edit->height() / 2);
        QTest::mouseClick(edit, Qt::LeftButton, {}, inside);
        QCOMPARE(QApplication::focusWidget(), edit);
        QVERIFY(!edit->text().isEmpty());
        QCOMPARE(edit->selectedText(), edit->text());
        QTest::mouseClick(edit, Qt::LeftButton, {}, inside);
        QCOMPARE(edit->selectedText(), QString());
    }
};

QTEST_MAIN(AmountFieldsTest)
#include "tst_amount_fields.moc"
