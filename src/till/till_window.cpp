/*
 * Runs the till's main window: it builds the menu, line grid, entry field and status bar around
 * one Sale, and turns keys into actions on it. Actions change the sale, and the sale's signals
 * bring number, total, member and promotions back to the widgets, so handlers do not update those
 * themselves. Keys are caught by a filter on the whole application and acted on only when they
 * belong to this window. The first showing makes the sale number, loads the lines, synchronises
 * the catalogue and reads the device ports.
 */
#include "till/till_window.h"

#include "catalogue/catalogue_entry.h"
#include "checkout/receipt_copies.h"
#include "core/action_error.h"
#include "core/clock.h"
#include "core/dialogs.h"
#include "core/install_settings.h"
#include "core/session.h"
#include "core/texts.h"
#include "promotions/promoted_lines.h"
#include "shift/shift_handover.h"
#include "store/config_file.h"
#include "store/store.h"
#include "till/held_sales.h"
#include "till/hold_commands.h"
#include "till/item_entry.h"
#include "till/line_commands.h"
#include "till/member_lookup.h"
#include "till/member_panel.h"
#include "till/return_dialog.h"
#include "ui/data_grid.h"
#include "ui/form_controls.h"
#include "ui/receipt_notice.h"
#include "ui/store_opening.h"
#include "ui/widget_helpers.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace lb {
namespace {

// A width of 0 leaves the label unfixed, so the layout decides its size.
QLabel *statusPanel(int width, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    if (width > 0)
        label->setFixedWidth(width);
    return label;
}

} // namespace

TillWindow::TillWindow(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TForm1"));
    setWindowTitle(QStringLiteral("澜柏超市便捷收银标准版V2014"));
    setWindowFlags(Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);

    // FormCreate: the one connection to the store.
    if (!openStoreShowingUpgrade(storeFilePath()).isEmpty())
        dialogs().message(QStringLiteral("数据库无法连接，请联系管理员！"));

    // The menu comes first because the layout places it, and both come before the connections
    // below, which need the widgets to exist.
    buildMenu();
    buildLayout();

    // The entry logic reaches the window only through these callbacks. They look at the port field
    // and windows_ when called, so values set later still count. With no newProduct handler set,
    // the offer answers false.
    ItemEntryHost host;
    host.showUnitPrice = [this](const QString &text) { showOnDisplay(text, CustomerDisplay::Kind::UnitPrice); };
    host.scalePort = [this] { return scalePort_->text(); };
    host.weigh = [this] { return weighOnScale(); };
    host.offerNewProduct = [this](const QString &code) { return windows_.newProduct && windows_.newProduct(code); };
    itemEntry_ = std::make_unique<ItemEntry>(sale_, host);

    connect(&sale_, &Sale::numberChanged, saleNumber_, &QLabel::setText);
    connect(&sale_, &Sale::totalChanged, total_, &QLineEdit::setText);
    connect(&sale_, &Sale::memberChanged, this, [this] { memberPanel_->show(sale_.member()); });
    connect(&sale_, &Sale::promotionsChanged, this, [this] {
        promotions_->setText(promotionSummary(sale_.promotionBook(), sale_.promoted()));
        promotions_->setVisible(sale_.anyPromotion());
    });
    connect(&scale_, &Scale::weightTextReceived, weight_, &QLineEdit::setText);

    clock_ = new QTimer(this);
    clock_->setObjectName(QStringLiteral("Timer1"));
    connect(clock_, &QTimer::timeout, this, &TillWindow::Timer1Timer);
    clock_->start(1000);
    // Fills the clock at once; the timer's first tick is a second away.
    Timer1Timer();

    // Installed on the application, so a key is seen here before the widget that has the focus
    // gets it.
    qApp->installEventFilter(this);
}

TillWindow::~TillWindow()
{
    // Done before the members are destroyed, so no late event reaches handleKey through a
    // half-destroyed window.
    qApp->removeEventFilter(this);
}

void TillWindow::buildMenu()
{
    menu_ = new QMenuBar(this);
    // A null window marks the one entry that is not a dialog: the shift handover. The others are
    // held as pointers to members and looked up when chosen, so windows_ may be filled after the
    // menu is built. The names are also what applyRole searches for.
    const struct {
        const char *name;
        const char *caption;
        QDialog *TillWindows::*window;
    } items[] = {
        {"N1", "系统设置", &TillWindows::settings},
        {"N2", "单据查询", &TillWindows::reports},
        {"N5", "库存管理", &TillWindows::stock},
        {"N6", "会员管理", &TillWindows::members},
        {"N3", "交班打印", nullptr},
        {"N4", "软件帮助", &TillWindows::help},
    };
    for (const auto &item : items) {
        QAction *action = menu_->addAction(QString::fromUtf8(item.caption));
        action->setObjectName(QLatin1String(item.name));
        // Copied so the lambda can hold it by value; the table it comes from is gone when the menu
        // is used.
        const auto window = item.window;
        connect(action, &QAction::triggered, this, [this, window] {
            if (window)
                openModal(windows_.*window);
            else
                runAction([this] {
                    // No totals means no handover took place, and the status then keeps what it
                    // showed before. Otherwise the summary is shown, with the number of held sales
                    // added when there are any.
                    if (const std::optional<ShiftTotals> handedOver = runShiftHandover()) {
                        const qint64 held = heldSaleCount();
                        handoverStatus_->setText(handoverSummary(*handedOver)
                                                 + (held > 0 ? QStringLiteral("；还有 %1 笔挂单").arg(held) : QString()));
                        handoverStatus_->show();
                    }
                });
            entry_->setFocus();
        });
    }
    // The counter's own commands, each also on a key.
    const struct {
        const char *name;
        const char *caption;
        void (TillWindow::*command)();
    } counter[] = {
        {"holdSale", "挂单(F5)", &TillWindow::holdSale},
        {"resumeSale", "取单(F6)", &TillWindow::resumeSale},
        {"reprintReceipt", "重打小票(F7)", &TillWindow::reprintReceipt},
        {"returnGoods", "退货(F8)", &TillWindow::returnGoods},
    };
    // These call the same methods as F5 to F8 in handleKey, so menu and keys cannot drift apart.
    for (const auto &item : counter) {
        QAction *action = menu_->addAction(QString::fromUtf8(item.caption));
        action->setObjectName(QLatin1String(item.name));
        connect(action, &QAction::triggered, this, item.command);
    }
}

// The focus goes back to the entry field after the action, so the next scan lands there; the other
// counter commands do the same.
void TillWindow::holdSale()
{
    runAction([this] { holdSaleInProgress(sale_); });
    entry_->setFocus();
}

// The input starts with the last receipt's number. Clearing it and confirming also means the last
// receipt, while cancelling prints nothing. The lb:: is needed because this method hides the free
// function of the same name.
void TillWindow::reprintReceipt()
{
    runAction([] {
        QString number = lastReceiptNumber();
        if (!dialogs().input(QStringLiteral("重打小票"), QStringLiteral("小票号（直接回车重打上一张）："), number))
            return;
        lb::reprintReceipt(number.trimmed().isEmpty() ? lastReceiptNumber() : number.trimmed());
    });
    entry_->setFocus();
}

void TillWindow::returnGoods()
{
    runAction([this] { returnAgainstReceipt(sale_, this); });
    entry_->setFocus();
}

void TillWindow::resumeSale()
{
    runAction([this] { resumeAHeldSale(sale_, this); });
    entry_->setFocus();
}

void TillWindow::buildLayout()
{
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    root->setMenuBar(menu_);

    // Top bar: sale number, title, member panel.
    auto *top = new QWidget(this);
    top->setFixedHeight(56);
    auto *topLayout = new QHBoxLayout(top);
    topLayout->setContentsMargins(8, 0, 0, 0);
    auto *numberCaption = new QLabel(QStringLiteral("单号："), top);
    numberCaption->setFont(pixelFont(font(), 16));
    auto *number = new ClickableLabel(top);
    number->setObjectName(QStringLiteral("Label2"));
    number->setFont(pixelFont(font(), 16));
    // Goes through runAction because making a number reads the store and can throw.
    number->clicked = [this] { runAction([this] { Label2Click(); }); }; // a click makes a new sale number
    saleNumber_ = number;
    auto *title = new QLabel(QStringLiteral("超市便捷收银系统"), top);
    QFont titleFont = pixelFont(font(), 21, true);
    titleFont.setFamilies({QStringLiteral("楷体_GB2312"), QStringLiteral("KaiTi"), titleFont.family()});
    title->setFont(titleFont);
    title->setStyleSheet(QStringLiteral("color: red;"));
    memberPanel_ = new MemberPanel(top);
    topLayout->addWidget(numberCaption);
    topLayout->addWidget(saleNumber_);
    topLayout->addStretch(1);
    topLayout->addWidget(title);
    topLayout->addStretch(1);
    topLayout->addWidget(memberPanel_);
    root->addWidget(top);

    grid_ = new DataGrid(this);
    grid_->setObjectName(QStringLiteral("DBGridEh1"));
    // The grid shows the sale's own model, so added, changed and repriced lines need no copying,
    // and the grid's current row is the sale's current line.
    grid_->setModel(sale_.lines());
    grid_->setKeyColumn(1);
    grid_->setReadOnly(true);
    root->addWidget(grid_, 1);

    // Bottom bar: total, entry field, checkout button; weight and port fields hidden.
    auto *bottom = new QWidget(this);
    bottom->setFixedHeight(41);
    auto *bottomLayout = new QHBoxLayout(bottom);
    bottomLayout->setContentsMargins(6, 2, 6, 2);
    auto *totalCaption = new QLabel(QStringLiteral("合计："), bottom);
    totalCaption->setFont(pixelFont(font(), 16));
    total_ = new QLineEdit(bottom);
    total_->setObjectName(QStringLiteral("DBEdit2"));
    total_->setReadOnly(true);
    // The total takes no focus, so a click on it does not draw scanned digits away from the entry
    // field.
    total_->setFocusPolicy(Qt::NoFocus);
    total_->setFont(pixelFont(font(), 16));
    total_->setFixedWidth(150);
    total_->setStyleSheet(QStringLiteral("background: rgb(227, 236, 249);"));
    auto *yuan = new QLabel(QStringLiteral("元"), bottom);
    yuan->setFont(pixelFont(font(), 16));
    promotions_ = new QLabel(bottom);
    promotions_->setObjectName(QStringLiteral("PromotionLabel"));
    promotions_->setStyleSheet(QStringLiteral("color: red;"));
    promotions_->hide();
    auto *entryCaption = new QLabel(QStringLiteral("商品编号："), bottom);
    entryCaption->setFont(pixelFont(font(), 16));
    entry_ = new QLineEdit(bottom);
    entry_->setObjectName(QStringLiteral("Edit1"));
    keepCodeOnOneLine(entry_);
    entry_->setFixedSize(213, 33);
    entry_->setFont(pixelFont(font(), 24));
    weightLabel_ = new QLabel(QStringLiteral("计重"), bottom);
    weightLabel_->setObjectName(QStringLiteral("Label18"));
    weight_ = new QLineEdit(bottom);
    weight_->setObjectName(QStringLiteral("Edit4"));
    weight_->setReadOnly(true);
    weight_->setFocusPolicy(Qt::NoFocus);
    weight_->setFixedWidth(80);
    displayPort_ = new QLineEdit(QStringLiteral("COM1"), bottom);
    displayPort_->setObjectName(QStringLiteral("Edit2"));
    scalePort_ = new QLineEdit(QStringLiteral("COM1"), bottom);
    scalePort_->setObjectName(QStringLiteral("Edit3"));
    // Hidden, yet in use: the two port fields are where the window keeps its device ports, and the
    // weight pair appears while weighing. The casts give the braced list a single type.
    for (QWidget *hidden : {static_cast<QWidget *>(weightLabel_), static_cast<QWidget *>(weight_),
                            static_cast<QWidget *>(displayPort_), static_cast<QWidget *>(scalePort_)})
        hidden->hide();
    checkoutButton_ = new QPushButton(QStringLiteral("结算"), bottom);
    checkoutButton_->setObjectName(QStringLiteral("Button1"));
    // Without focus and without auto-default the button cannot be pressed by Enter, which here
    // means that a code has been typed or scanned.
    checkoutButton_->setFocusPolicy(Qt::NoFocus);
    checkoutButton_->setAutoDefault(false);
    connect(checkoutButton_, &QPushButton::clicked, this, &TillWindow::Button1Click);
    bottomLayout->addWidget(totalCaption);
    bottomLayout->addWidget(total_);
    bottomLayout->addWidget(yuan);
    bottomLayout->addWidget(promotions_);
    bottomLayout->addSpacing(24);
    bottomLayout->addWidget(entryCaption);
    bottomLayout->addWidget(entry_);
    bottomLayout->addWidget(weightLabel_);
    bottomLayout->addWidget(weight_);
    bottomLayout->addWidget(displayPort_);
    bottomLayout->addWidget(scalePort_);
    bottomLayout->addStretch(1);
    bottomLayout->addWidget(checkoutButton_);
    root->addWidget(bottom);

    // Status bar: clock, operator, catalogue server, supplier contact.
    auto *status = new QWidget(this);
    status->setObjectName(QStringLiteral("StatusBar1"));
    auto *statusLayout = new QHBoxLayout(status);
    statusLayout->setContentsMargins(2, 2, 2, 2);
    statusLayout->setSpacing(2);
    clockPanel_ = statusPanel(150, status);
    operatorPanel_ = statusPanel(120, status);
    networkPanel_ = statusPanel(120, status);
    networkPanel_->setText(QStringLiteral("网络连接：未连接"));
    auto *contactPanel = statusPanel(0, status);
    contactPanel->setText(readInstallSettings().supplierContact);
    const QList<QLabel *> panels{clockPanel_, operatorPanel_, networkPanel_, contactPanel};
    // The names run from StatusPanel1 to StatusPanel4. Only the last panel, the supplier contact,
    // gets a stretch and takes up spare width.
    for (int i = 0; i < panels.size(); ++i) {
        panels[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i + 1));
        statusLayout->addWidget(panels[i], i == panels.size() - 1 ? 1 : 0);
    }
    // The last handover, told once it is done: the receipt alone says nothing on screen.
    handoverStatus_ = statusPanel(0, status);
    handoverStatus_->setObjectName(QStringLiteral("handoverStatus"));
    handoverStatus_->hide();
    statusLayout->addWidget(handoverStatus_);
    // Stays hidden until showServerStatus first gives it a text.
    serverStatus_ = statusPanel(0, status);
    serverStatus_->setObjectName(QStringLiteral("serverStatus"));
    serverStatus_->hide();
    statusLayout->addWidget(serverStatus_);
    // A receipt that did not print stays in view until the next one prints.
    receiptNotice_ = makeReceiptNotice(status);
    statusLayout->addWidget(receiptNotice_, 1);
    root->addWidget(status);
}

// A cashier loses both settings and reports, a manager only settings, and any other role keeps
// both. Each call sets both entries either way, so a change of role also gives entries back. The
// menu must have been built, since the actions are found by name.
void TillWindow::applyRole(const QString &role)
{
    const bool cashier = role == QStringLiteral("收银员");
    const bool manager = role == QStringLiteral("经理");
    menu_->findChild<QAction *>(QStringLiteral("N1"))->setEnabled(!cashier && !manager);
    menu_->findChild<QAction *>(QStringLiteral("N2"))->setEnabled(!cashier);
}

// Takes effect at the next use of a device, as the fields are read each time. FormShow writes the
// configured ports over these when the window is first shown.
void TillWindow::setDevicePorts(const QString &displayPort, const QString &scalePort)
{
    displayPort_->setText(displayPort);
    scalePort_->setText(scalePort);
}

void TillWindow::showServerStatus(const QString &text)
{
    serverStatus_->setText(text);
    serverStatus_->show();
}

// A window can be shown again after being hidden or minimised; the flag keeps the start-up work to
// the first time, so a later showing does not renumber the sale.
void TillWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

// The operator must be in the session by now, since both the panel and the choice of lines depend
// on it.
void TillWindow::FormShow()
{
    entry_->setFocus();
    operatorPanel_->setText(QStringLiteral("操作员:") + session().currentOperator);
    runAction([this] {
        // Numbering goes first because it also reads the promotions, which the reload then applies
        // to the lines. If it throws, the reload is skipped.
        Label2Click();
        sale_.reload();
    });
    // An empty answer leaves the panel at the text for not connected that it was built with.
    const QString network = synchroniseCatalogue();
    if (!network.isEmpty())
        networkPanel_->setText(network);
    // A separate action, so trouble with the number or the lines does not stop the ports from
    // being read. If a read throws, the field it was meant for keeps its earlier value.
    runAction([this] {
        displayPort_->setText(ReadConfigValue(QStringLiteral("Set"), QStringLiteral("kxcom")));
        scalePort_->setText(ReadConfigValue(QStringLiteral("Set"), QStringLiteral("jjcom")));
    });
}

void TillWindow::Label2Click()
{
    sale_.renumber();
}

void TillWindow::Timer1Timer()
{
    clockPanel_->setText(timeText(Clock::now()));
}

// The button leaves the customer display alone; the / key takes the same path but shows the total
// there first.
void TillWindow::Button1Click()
{
    checkout(false);
}

// An empty sale is turned away before the display or the payment window is touched. The total goes
// to the display first because the window's exec does not return until it is closed.
void TillWindow::checkout(bool showTotalOnDisplay)
{
    if (sale_.lines()->recordCount() == 0) {
        dialogs().message(QStringLiteral("请先扫描商品！"));
        return;
    }
    if (showTotalOnDisplay)
        showOnDisplay(sale_.totalText(), CustomerDisplay::Kind::Total);
    openModal(windows_.checkout);
    entry_->setFocus();
}

// A window that has not been provided is passed over, so its menu entry does nothing. exec blocks
// until the window closes.
void TillWindow::openModal(QDialog *window)
{
    if (window)
        window->exec();
}

void TillWindow::showOnDisplay(const QString &text, CustomerDisplay::Kind kind)
{
    display_.show(displayPort_->text(), text, kind);
}

// The weight fields are shown before weighing, so text from the scale is visible as it arrives
// through weightTextReceived. They are cleared and hidden only when a weight was obtained; with
// any other outcome they stay in view.
Weighing TillWindow::weighOnScale()
{
    weight_->show();
    weightLabel_->show();
    const Weighing weighing = scale_.weigh(scalePort_->text(), [] { dialogs().message(QStringLiteral("计重商品取重")); });
    if (weighing.outcome == Weighing::Outcome::Weight) {
        weight_->clear();
        weight_->hide();
        weightLabel_->hide();
    }
    return weighing;
}

// A dialog opened over the till is its own window even when the till is its parent, so its keys
// pass through untouched. The widget check must come before the cast, because the filter also sees
// objects that are not widgets.
bool TillWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && watched->isWidgetType() && static_cast<QWidget *>(watched)->window() == this
        && isVisible())
        return handleKey(static_cast<QKeyEvent *>(event));
    return QDialog::eventFilter(watched, event);
}

// True means the key is used up and the focused widget does not get it. The four signs are told by
// their text, so the main keyboard and the number pad both work, and they are never typed into the
// entry field.
bool TillWindow::handleKey(QKeyEvent *event)
{
    const QString text = event->text();
    // Read before the action runs. With no current line the typed text stays in the field even if
    // the action reports success, so it is not lost.
    const bool hasLine = sale_.lines()->currentRecord() >= 0;
    if (text == QLatin1String("+")) {
        if (runAction([this] { setOrAddQuantity(sale_, entry_->text()); }) && hasLine)
            entry_->clear();
        return true;
    }
    if (text == QLatin1String("-")) {
        runAction([this] { subtractOne(sale_); });
        return true;
    }
    if (text == QLatin1String("*")) {
        // The text is kept in a variable so that the price set and the price sent to the customer
        // display are the same, whatever happens to the field in between.
        const QString typed = entry_->text();
        if (runAction([&] { overridePrice(sale_, typed); }) && hasLine) {
            showOnDisplay(typed, CustomerDisplay::Kind::UnitPrice);
            entry_->clear();
        }
        return true;
    }
    if (text == QLatin1String("/")) {
        checkout(true);
        return true;
    }
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // A code not added stays, selected: the next scan replaces it rather than joining it.
        // A payment code is a one-time token: it does not stay on the screen.
        if (const ItemEntry::Result result = itemEntry_->enter(entry_->text()); result != ItemEntry::Result::NotAdded)
            entry_->clear();
        else
            entry_->selectAll();
        return true;
    case Qt::Key_Insert:
        lookUpMember(sale_);
        return true;
    case Qt::Key_Down:
        sale_.lines()->setCurrentRecord(sale_.lines()->currentRecord() + 1);
        return true;
    case Qt::Key_Up:
        // Stops at the first record, and does nothing when there is no current one (-1).
        if (sale_.lines()->currentRecord() > 0)
            sale_.lines()->setCurrentRecord(sale_.lines()->currentRecord() - 1);
        return true;
    case Qt::Key_Delete:
        deleteCurrentLine(sale_);
        return true;
    case Qt::Key_F5:
        holdSale();
        return true;
    case Qt::Key_F6:
        resumeSale();
        return true;
    case Qt::Key_F7:
        reprintReceipt();
        return true;
    case Qt::Key_F8:
        returnGoods();
        return true;
    // Handled here so that QDialog does not close the window on Esc without asking. The key is
    // used up whatever the answer.
    case Qt::Key_Escape:
        if (dialogs().confirm(QStringLiteral("确认退出收银系统吗?")))
            close();
        return true;
    // Digits, letters and editing keys go on to the focused widget, which is how a code gets into
    // the entry field.
    default:
        return false;
    }
}

// Replaces QDialog's own handling, which would reject: closing the till ends it with Accepted, so
// a caller waiting in exec gets that result.
void TillWindow::closeEvent(QCloseEvent *event)
{
    event->accept();
    done(QDialog::Accepted);
}

} // namespace lb
