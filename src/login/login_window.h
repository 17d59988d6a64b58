#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QTimer;

namespace lb {

class WaitingAnimation;

// TForm7, the first window: operator name and password; a match shows the till with its
// menu cut down by the operator's role. One second after it is made it tries the
// catalogue server once.
class LoginWindow : public QDialog {
    Q_OBJECT

public:
    explicit LoginWindow(QWidget *parent = nullptr);

    // Handlers, by their names.
    void FormShow();
    void Image2Click();
    void Timer1Timer();

signals:
    // A matching account logged in; the program then shows the till for this role.
    void loggedIn(const QString &role);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QLineEdit *name_ = nullptr;           // Edit4
    QLineEdit *password_ = nullptr;       // Edit3
    QLabel *loginSpot_ = nullptr;         // Image2
    WaitingAnimation *waiting_ = nullptr; // Image3
    QTimer *timer_ = nullptr;             // Timer1
};

} // namespace lb
