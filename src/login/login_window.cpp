/*
 * Lays transparent controls and borderless fields over one drawn picture and runs the operator's
 * login from them. The constructor builds the widgets and starts a timer; its first tick makes the
 * catalogue attempt and then reveals the click spot. A click there, or Enter in the password
 * field, leads to Image2Click, which checks the account, records the operator in the session and
 * emits loggedIn. Esc and the title bar both end in closeEvent, which quits the program.
 */
#include "login/login_window.h"

#include "catalogue/catalogue_entry.h"
#include "core/action_error.h"
#include "core/dialogs.h"
#include "core/install_settings.h"
#include "core/session.h"
#include "login/login_artwork.h"
#include "login/operator_login.h"
#include "store/config_file.h"
#include "ui/widget_helpers.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

namespace lb {
namespace {

QLineEdit *borderlessField(const QRect &place, const char *objectName, QWidget *parent)
{
    auto *field = new QLineEdit(parent);
    field->setObjectName(QLatin1String(objectName));
    field->setFrame(false);
    field->setGeometry(place);
    field->setFont(pixelFont(field->font(), 16));
    field->setStyleSheet(QStringLiteral("color: navy; background: white;"));
    return field;
}

} // namespace

LoginWindow::LoginWindow(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TForm7"));
    setWindowTitle(QStringLiteral("澜柏超市收银系统用户登录"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
    setFixedSize(LoginArtwork::kSize);

    // Sibling widgets stack in the order they are made, so the picture comes first; made later, it
    // would cover the fields and the hint.
    auto *background = new QLabel(this);
    background->setObjectName(QStringLiteral("Image1"));
    background->setPixmap(LoginArtwork::background());
    background->setGeometry(QRect(QPoint(0, 0), LoginArtwork::kSize));

    name_ = borderlessField(LoginArtwork::kNameField, "Edit4", this);
    password_ = borderlessField(LoginArtwork::kPasswordField, "Edit3", this);
    password_->setEchoMode(QLineEdit::Password);
    setTabOrder(name_, password_);

    // Image2: an invisible hot spot over the drawn login button.
    auto *spot = new ClickableLabel(this);
    spot->setObjectName(QStringLiteral("Image2"));
    spot->setGeometry(LoginArtwork::kLoginButton);
    spot->setCursor(Qt::PointingHandCursor);
    spot->clicked = [this] { Image2Click(); };
    // Stays hidden until Timer1Timer has made its attempt, so clicks on the drawn button do
    // nothing before that.
    spot->hide();
    loginSpot_ = spot;

    waiting_ = new WaitingAnimation(this);
    // The button spans x 400 to 619, so its centre is 509 and the animation starts at x 459. Its y
    // of 424 clears the hint, which ends at 392 + 24 = 416.
    waiting_->move(LoginArtwork::kLoginButton.center().x() - 50, 424);

    // The hint names the default account; its password is the installer's and is never shown.
    auto *hint = new QLabel(this);
    hint->setObjectName(QStringLiteral("Label1"));
    hint->setText(QStringLiteral("默认操作员：%1（初始密码见安装设置）").arg(readInstallSettings().defaultOperatorName));
    hint->setStyleSheet(QStringLiteral("color: red;"));
    hint->setGeometry(350, 392, 320, 24);
    hint->setAlignment(Qt::AlignCenter);

    name_->installEventFilter(this);
    password_->installEventFilter(this);

    timer_ = new QTimer(this);
    timer_->setObjectName(QStringLiteral("Timer1"));
    timer_->setInterval(1000);
    connect(timer_, &QTimer::timeout, this, &LoginWindow::Timer1Timer);
    timer_->start();
}

void LoginWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

void LoginWindow::FormShow()
{
    name_->setFocus();
    runAction(writeFirstRunConfigDefaults);
}

void LoginWindow::Timer1Timer()
{
    // A QTimer repeats by default; stopping it here keeps this to a single attempt.
    timer_->stop();
    attemptCatalogueConnectionAtLogin();
    waiting_->hide();
    loginSpot_->show();
}

void LoginWindow::Image2Click()
{
    const QString name = name_->text().trimmed();
    const QString password = password_->text().trimmed();
    std::optional<QString> role;
    // A failed store read ends here, so it is not reported below as a wrong name or password.
    if (!runAction([&] { role = authenticateOperator(name, password); }))
        return;
    if (!role) {
        dialogs().message(QStringLiteral("用户名或密码有误，请重新输入！"));
        return;
    }
    // Set before the signal, so that slots called directly by it already find the operator in the
    // session.
    session().currentOperator = name;
    emit loggedIn(*role);
}

bool LoginWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (key->key() == Qt::Key_Escape) {
            // The field would get this key first; returning true afterwards keeps it from being
            // handled a second time.
            keyPressEvent(key);
            return true;
        }
        if (enter && watched == name_) {
            password_->setFocus();
            return true;
        }
        if (enter && watched == password_) {
            Image2Click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void LoginWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        if (dialogs().confirm(QStringLiteral("确认退出收银系统吗?")))
            close();
        // Returns even when the answer was no, because QDialog's own Esc handling would reject the
        // dialog.
        return;
    }
    QDialog::keyPressEvent(event);
}

void LoginWindow::closeEvent(QCloseEvent *event)
{
    // The base class goes first because it may ignore the event, and the test below reads its
    // decision.
    QDialog::closeEvent(event);
    // Before anyone has logged in this is the only window: closing it, by Esc or by its
    // title bar, ends the program.
    if (event->isAccepted())
        QApplication::quit();
}

} // namespace lb
