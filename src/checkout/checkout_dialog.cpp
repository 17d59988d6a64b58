/*
 * Runs the checkout window: lays out the payment fields, turns keys, clicks and focus changes into
 * calls of the payment rules, and settles the sale. The field handlers copy the texts into a
 * CheckoutFields, let a rule change the copy and write it back, so the amounts live in the
 * widgets. One event filter on the controls sees their keys and focus changes first and picks the
 * handler. Opening lays out the shop's methods before it reads the fields, because methods_ and
 * otherEdits_ share one index. Settling checks, takes the other payments, then posts, and gives
 * those payments back when posting fails.
 */
#include "checkout/checkout_dialog.h"

#include "checkout/payment_provider.h"
#include "checkout/sale_posting.h"
#include "core/action_error.h"
#include "core/dialogs.h"
#include "shop_server/window_server.h"
#include "till/sale.h"
#include "ui/amount_field.h"

#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <utility>

namespace lb {
namespace {

// The discount rate keeps what was typed at an earlier checkout for the whole run.
QString &rememberedRate()
{
    // A function-local static is made at the first call and lives until the program ends, so a
    // later dialog object starts with the same rate.
    static QString rate = QStringLiteral("1");
    return rate;
}

QLineEdit *makeEdit(QWidget *parent, const char *name, bool editable = true)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setReadOnly(!editable);
    QFont font = edit->font();
    font.setPointSize(14);
    edit->setFont(font);
    return edit;
}

// The other methods' fields stand three to a row under the payment box.
constexpr int kOthersPerRow = 3;
// A label of 24 and a field of 34 that starts 26 below the row's top end at 60, which leaves 4
// pixels before the next row.
constexpr int kOtherRowHeight = 64;
// The payment box starts at 66 and is 84 high in placeControls; change this value together with
// that geometry.
constexpr int kPaidBottom = 150;

QLabel *makeLabel(QWidget *parent, const QString &text, const QRect &geometry, bool red = false)
{
    auto *label = new QLabel(text, parent);
    label->setGeometry(geometry);
    QFont font = label->font();
    font.setPointSize(12);
    label->setFont(font);
    if (red) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, Qt::red);
        label->setPalette(palette);
    }
    return label;
}

QPushButton *makeButton(QWidget *parent, const char *name, const QString &text)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    // Enter is handled by the dialog itself, never by a default button.
    button->setAutoDefault(false);
    return button;
}

bool isEnter(const QKeyEvent *key)
{
    // Qt reports the main Return key and the keypad's Enter as two different keys.
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

// Amount fields take digits, "." and Backspace; every other character is dropped.
bool isAcceptedCharacter(const QKeyEvent *key)
{
    // These keys carry a control character as their text, so they must pass here, before the text
    // test below would drop them.
    if (key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
        return true;
    // Selecting and copying type no character: Ctrl+A selects the amount to type over it.
    if (key->matches(QKeySequence::SelectAll) || key->matches(QKeySequence::Copy))
        return true;
    if (key->matches(QKeySequence::Paste))
        return false;
    const QString text = key->text();
    if (text.isEmpty())
        return true; // not a character: arrows, Delete, Home
    return text.size() == 1 && ((text[0] >= u'0' && text[0] <= u'9') || text[0] == u'.');
}

} // namespace

// The order matters here: the controls must exist before they are placed, and be filled before the
// rate's change signal is connected.
CheckoutDialog::CheckoutDialog(Sale &sale, QWidget *parent) : QDialog(parent), sale_(sale)
{
    setObjectName(QStringLiteral("TForm2"));
    setWindowTitle(QStringLiteral("商品结算"));

    auto *paid = new QGroupBox(this);
    others_ = new QGroupBox(this);
    others_->setObjectName(QStringLiteral("otherPayments"));
    others_->hide();
    edit5_ = makeEdit(this, "Edit5", false);
    edit1_ = makeEdit(paid, "Edit1");
    edit6_ = makeEdit(paid, "Edit6");
    edit7_ = makeEdit(paid, "Edit7");
    edit2_ = makeEdit(this, "Edit2");
    edit8_ = makeEdit(this, "Edit8");
    edit3_ = makeEdit(this, "Edit3", false);
    edit4_ = makeEdit(this, "Edit4");
    button2_ = makeButton(this, "Button2", QStringLiteral("抹零"));
    button1_ = makeButton(this, "Button1", QStringLiteral("结账(/)"));
    // Text from an input method arrives without key presses and would pass by the character
    // filter, so it is switched off for the amounts.
    for (QLineEdit *amount : {edit1_, edit6_, edit7_, edit2_, edit8_}) {
        amount->setAttribute(Qt::WA_InputMethodEnabled, false);
        makeAmountField(amount);
    }

    placeControls(paid);

    // Writes the default rate "1" too. The remembered rate goes in afterwards, and the signal is
    // connected last, so this default cannot overwrite what is remembered.
    setFields(CheckoutFields());
    edit8_->setText(rememberedRate());
    connect(edit8_, &QLineEdit::textChanged, this, [](const QString &text) { rememberedRate() = text; });

    // The list serves twice: as the tab order and as the set of controls under the event filter. A
    // new control left out of it gets neither Esc nor the Enter handling.
    const QList<QWidget *> tabOrder = {button1_, edit2_, edit3_, edit4_, edit5_, button2_, edit1_, edit6_, edit7_, edit8_};
    for (qsizetype i = 1; i < tabOrder.size(); ++i)
        QWidget::setTabOrder(tabOrder[i - 1], tabOrder[i]);
    // The dialog sees every key first (Esc closes it from any field).
    for (QWidget *child : tabOrder)
        child->installEventFilter(this);

    connect(button1_, &QPushButton::clicked, this, &CheckoutDialog::Button1Click);
    connect(button2_, &QPushButton::clicked, this, &CheckoutDialog::Button2Click);
}

// The three payment fields stand side by side in their box: the box, the fields under it
// and the window are as wide as those fields need.
void CheckoutDialog::placeControls(QGroupBox *paid)
{
    // Three fields, two gaps of 6 and two margins of 8 make 3 * amount + 28. At the smallest width
    // of 74 that is 250, so the right edge lies at 350 and the window is 389 wide.
    const int amount = std::max(74, edit1_->minimumWidth());
    amountWidth_ = amount;
    const int box = std::max(250, 3 * amount + 28);
    const int right = 100 + box;
    setFixedSize(right + 39, 415);

    makeLabel(this, QStringLiteral("应收："), {24, 24, 70, 30});
    edit5_->setGeometry(100, 20, box, 36);
    makeLabel(this, QStringLiteral("实收："), {24, 100, 70, 30});
    paid->setGeometry(100, 66, box, 84);
    const QString payments[] = {QStringLiteral("现金"), QStringLiteral("银联"), QStringLiteral("储值")};
    QLineEdit *const paymentFields[] = {edit1_, edit6_, edit7_};
    for (int i = 0; i < 3; ++i) {
        const int x = 8 + i * (amount + 6);
        makeLabel(paid, payments[i], {x + 2, 8, 70, 24}, true);
        paymentFields[i]->setGeometry(x, 36, amount, 34);
    }

    // Remembers the children made so far, so that the loop at the end can tell the labels created
    // below the payment box from those above it.
    const QList<QObject *> above = children();
    makeLabel(this, QStringLiteral("优惠："), {24, 168, 70, 30});
    edit2_->setGeometry(100, 164, std::max(120, amount), 34);
    makeLabel(this, QStringLiteral("折扣："), {24, 212, 70, 30});
    edit8_->setGeometry(100, 208, std::max(120, amount), 34);
    makeLabel(this, QStringLiteral("找零："), {24, 256, 70, 30});
    edit3_->setGeometry(100, 252, box, 34);
    makeLabel(this, QStringLiteral("备注："), {24, 300, 70, 30});
    edit4_->setGeometry(100, 296, box, 34);

    button2_->setGeometry(100, 350, 110, 40);
    button1_->setGeometry(right - 110, 350, 110, 40);
    // The labels have no member of their own and are found as the children added since the
    // snapshot. The fields and buttons existed before it, so they are listed by hand after this
    // loop.
    for (QObject *child : children())
        if (!above.contains(child))
            if (auto *widget = qobject_cast<QWidget *>(child))
                lowerControls_.push_back({widget, widget->y()});
    const QList<QWidget *> placedHere{edit2_, edit8_, edit3_, edit4_, button2_, button1_};
    for (QWidget *widget : placedHere)
        lowerControls_.push_back({widget, widget->y()});
}

// Rebuilds the box so that otherEdits_[i] is the field of methods[i]; fields() and the scan
// handling rely on that pairing. The controls below move down by the height of the box.
void CheckoutDialog::placeOtherPayments(const QList<PaymentMethod> &methods)
{
    // Unchanged methods keep their widgets; only the amounts are reset, by the opening rule.
    if (methods == methods_)
        return;
    methods_ = methods;
    qDeleteAll(others_->children());
    otherEdits_.clear();
    // Rounds up to whole rows: 4 methods give (4 + 2) / 3 = 2 rows, a height of 140 and a window
    // 555 high. No methods give height 0 and the plain layout.
    const int rows = int((methods.size() + kOthersPerRow - 1) / kOthersPerRow);
    const int height = rows == 0 ? 0 : rows * kOtherRowHeight + 12;
    others_->setVisible(rows > 0);
    // The window is 139 wider than the payment box (100 to its left, 39 to its right), so this
    // gives both boxes the same width.
    others_->setGeometry(100, kPaidBottom + 4, width() - 139, height);
    for (qsizetype i = 0; i < methods.size(); ++i) {
        const int x = 8 + int(i % kOthersPerRow) * (amountWidth_ + 6);
        const int y = 6 + int(i / kOthersPerRow) * kOtherRowHeight;
        makeLabel(others_, methods[i].name, {x + 2, y, amountWidth_, 24}, true)->show();
        QLineEdit *edit = makeEdit(others_, "OtherPayment");
        edit->setObjectName(QStringLiteral("OtherPayment%1").arg(methods[i].id));
        edit->setAttribute(Qt::WA_InputMethodEnabled, false);
        makeAmountField(edit);
        edit->setGeometry(x, y + 26, amountWidth_, 34);
        edit->setText(QStringLiteral("0"));
        // The constructor's filter loop ran before this field existed, so it needs its own filter.
        // It also needs its own show(), as a child added to a visible parent stays hidden.
        edit->installEventFilter(this);
        edit->show();
        otherEdits_ << edit;
    }
    // The move starts from the stored y and not from the current one, so repeated rebuilds do not
    // add up.
    for (const auto &[widget, y] : lowerControls_)
        widget->move(widget->x(), y + height);
    setFixedSize(width(), 415 + height);
    // Tab order: the payment box, then the other methods, then the rate.
    QWidget *previous = edit7_;
    // std::exchange hands over the earlier field and makes this one the predecessor of the next,
    // which chains them in order.
    for (QLineEdit *edit : otherEdits_)
        QWidget::setTabOrder(std::exchange(previous, edit), edit);
    QWidget::setTabOrder(previous, edit8_);
}

CheckoutFields CheckoutDialog::fields() const
{
    QList<OtherPayment> others;
    // Takes the method from methods_ and the amount from the field at the same index, so both
    // lists must have the same length.
    for (qsizetype i = 0; i < otherEdits_.size(); ++i)
        others << OtherPayment{methods_[i], otherEdits_[i]->text()};
    return {edit5_->text(), edit1_->text(), edit6_->text(), edit7_->text(), edit2_->text(),
            edit8_->text(), edit3_->text(), edit4_->text(), others};
}

void CheckoutDialog::setFields(const CheckoutFields &f)
{
    const std::pair<QLineEdit *, const QString *> pairs[] = {{edit5_, &f.due},    {edit1_, &f.cash},     {edit6_, &f.card},
                                                             {edit7_, &f.stored}, {edit2_, &f.discount}, {edit8_, &f.rate},
                                                             {edit3_, &f.change}, {edit4_, &f.remark}};
    for (const auto &[edit, text] : pairs)
        if (edit->text() != *text) // leaves the cursor where it is when nothing changed
            edit->setText(*text);
    // Bounded by both lists: the constructor passes fields without other methods, before any such
    // edit exists.
    for (qsizetype i = 0; i < f.others.size() && i < otherEdits_.size(); ++i)
        if (otherEdits_[i]->text() != f.others[i].amount)
            otherEdits_[i]->setText(f.others[i].amount);
}

bool CheckoutDialog::isAmountField(QObject *object) const
{
    return object == edit1_ || object == edit6_ || object == edit7_ || object == edit2_ || object == edit8_
           || otherEdits_.contains(object);
}

void CheckoutDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, such as restoring a minimised window.
    // Opening again then would replace the amounts already typed.
    if (!event->spontaneous())
        FormShow();
}

void CheckoutDialog::FormShow()
{
    QList<PaymentMethod> methods;
    runAction([&] { methods = readPaymentMethods(true); });
    // Must come before fields(), which builds its list of other payments from the edits made here.
    placeOtherPayments(methods);
    scannedCodes_.clear();
    CheckoutFields f = fields();
    const OpeningFocus focus = openCheckout(f, sale_.totalText(), sale_.member());
    setFields(f);
    (focus == OpeningFocus::StoredValue ? edit7_ : edit1_)->setFocus();
}

// Returning true consumes the event, so the control never sees it; false lets the control handle
// it as usual.
bool CheckoutDialog::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Escape) {
            reject();
            return true;
        }
        // Space is taken here before the character filter, which would drop it. In another
        // method's field it fills in the remainder.
        if (const qsizetype other = otherEdits_.indexOf(watched); other >= 0 && key->key() == Qt::Key_Space) {
            OtherPaymentRemainder(other);
            return true;
        }
        // Must run before noteTypedDigit(): Enter is no digit and would clear the run of digits
        // that may be a scanned code.
        if (isAmountField(watched) && isEnter(key) && takePaymentCode(static_cast<QLineEdit *>(watched)))
            return true;
        noteTypedDigit(key);
        if (isAmountField(watched))
            return amountKeyPress(key, watched == edit2_ || watched == edit8_);
        // The buttons are not auto-default, so Enter on a focused button has to be turned into a
        // click here.
        if (isEnter(key) && (watched == button1_ || watched == button2_)) {
            static_cast<QPushButton *>(watched)->click();
            return true;
        }
        return false;
    }
    // A run of digits belongs to one field, so it starts empty whenever the focus arrives.
    case QEvent::FocusIn:
        typedDigits_.clear();
        return false;
    case QEvent::FocusOut: {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // Only a move to another control of this dialog is a leave; a box popping up or
        // the dialog closing is not, and a rule's own box must not start another.
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason || inExitRule_ || !isVisible())
            return false;
        // The bank card, stored value and rate fields have no rule on leaving; the other methods'
        // fields share the one of cash.
        if (watched == edit1_ || otherEdits_.contains(watched))
            Edit1Exit();
        else if (watched == edit2_)
            Edit2Exit();
        // When the rule took the focus back, the field has it again: its own focus-out
        // handling (hiding the cursor) must not run.
        return watched == edit2_ && edit2_->hasFocus();
    }
    case QEvent::MouseButtonPress:
        if (watched == edit6_)
            Edit6Click();
        return false;
    default:
        return false;
    }
}

// True when the key is consumed here.
bool CheckoutDialog::amountKeyPress(QKeyEvent *key, bool appliesRate)
{
    if (!isEnter(key))
        return !isAcceptedCharacter(key);
    // Leaving the field runs its rule; the next Enter presses the button.
    button1_->setFocus(Qt::OtherFocusReason);
    // Moving the focus has already run the leave rule of the discount field, which may have
    // rewritten texts. The fields are therefore read only now; an earlier copy would undo that.
    if (appliesRate) {
        CheckoutFields f = fields();
        applyRate(f);
        setFields(f);
    }
    return true;
}

void CheckoutDialog::Edit1Exit()
{
    CheckoutFields f = fields();
    leaveCash(f);
    setFields(f);
}

void CheckoutDialog::Edit2Exit()
{
    CheckoutFields f = fields();
    const std::optional<QString> shortfall = leaveDiscount(f);
    setFields(f);
    if (!shortfall)
        return;
    // The message box and the return of the focus cause focus changes of their own. The flag keeps
    // them from starting a rule while this one is still running.
    inExitRule_ = true;
    dialogs().message(*shortfall);
    edit2_->setFocus(Qt::OtherFocusReason);
    inExitRule_ = false;
}

void CheckoutDialog::Edit6Click()
{
    CheckoutFields f = fields();
    clickBankCard(f);
    setFields(f);
}

// A scanner types like a keyboard, so a code is recognised as an unbroken run of digits. Any other
// key, "." included, starts the run anew.
void CheckoutDialog::noteTypedDigit(const QKeyEvent *key)
{
    const QString text = key->text();
    if (text.size() == 1 && text[0] >= u'0' && text[0] <= u'9')
        typedDigits_ += text;
    else
        typedDigits_.clear();
}

bool CheckoutDialog::takePaymentCode(QLineEdit *field)
{
    // The run is used up whatever the outcome, so a second Enter cannot take the same digits
    // again.
    const QString run = std::exchange(typedDigits_, QString());
    const QString text = field->text();
    // The run must still stand at the end of the text, because the code is cut off from that end
    // below.
    if (otherEdits_.isEmpty() || run.size() < kShortestPaymentCode || !text.endsWith(run))
        return false;
    // Digits typed just before the scan run into it: the longest end of the run that a
    // rule takes is the code.
    qsizetype length = run.size();
    // Shortens from the left: with 50 typed just before the scan, the run is 50 plus the code, and
    // the two leading digits fall away until a rule matches.
    while (length >= kShortestPaymentCode && !paymentMethodForCode(methods_, run.right(length)))
        --length;
    const bool known = length >= kShortestPaymentCode;
    // With a known code only the code is cut, so the 50 typed before it stays. With an unknown one
    // the whole run goes, as nothing tells where the code began.
    const QString kept = text.chopped(known ? length : run.size());
    field->setText(kept.isEmpty() ? QStringLiteral("0") : kept);
    if (!known) {
        inExitRule_ = true;
        dialogs().message(QStringLiteral("这个付款码不属于任何支付方式：请核对“支付方式”里的付款码规则。"));
        inExitRule_ = false;
        return true;
    }
    const QString code = run.right(length);
    CheckoutFields f = fields();
    const std::optional<qsizetype> method = payByCode(f, code);
    setFields(f);
    // fields() built the list from methods_, so the index that payByCode returns fits methods_ as
    // well.
    scannedCodes_.insert(methods_[*method].id, code);
    button1_->setFocus(Qt::OtherFocusReason);
    return true;
}

void CheckoutDialog::OtherPaymentRemainder(qsizetype method)
{
    CheckoutFields f = fields();
    takeRemainder(f, method);
    setFields(f);
    // With the amount selected, the next digit typed replaces it.
    otherEdits_[method]->selectAll();
}

void CheckoutDialog::Button2Click()
{
    CheckoutFields f = fields();
    roundOff(f);
    setFields(f);
}

void CheckoutDialog::Button1Click()
{
    CheckoutFields f = fields();
    const std::optional<SettleRefusal> refusal = settleRefusal(
        f, sale_.member(),
        [] {
            QString typed;
            // A cancelled box must give an empty password, even if something had been typed into
            // it.
            if (!dialogs().input(QStringLiteral("请输入密码！"), QStringLiteral("输入密码........"), typed, true))
                typed.clear();
            return typed;
        },
        windowServer() != nullptr);
    if (refusal) {
        dialogs().message(refusal->message);
        if (refusal->focusDiscount)
            edit2_->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Taken only after the checks have passed and before anything is posted. When a payment is not
    // taken the dialog stays open with its codes, so the settle can be tried again.
    if (const std::optional<QString> notTaken = takeOtherPayments(f.others, scannedCodes_, sale_.number())) {
        dialogs().message(*notTaken);
        return;
    }
    // From here on the codes are gone, also when posting fails; a new attempt needs a new scan.
    scannedCodes_.clear();
    const bool posted = runAction([&] {
        postSale(sale_, {f.due, f.cash, f.card, f.stored, f.discount, f.change, f.others});
    });
    if (!posted) {
        // No money kept for a sale that was not written.
        giveBackOtherPayments(f.others, sale_.number());
        return;
    }
    // The dialog object can be opened again, so the texts are reset. The due amount and the cash
    // stay until the next opening writes both.
    f.discount = f.change = f.card = f.stored = QStringLiteral("0");
    for (OtherPayment &other : f.others)
        other.amount = QStringLiteral("0");
    f.remark.clear();
    setFields(f);
    accept();
}

} // namespace lb
