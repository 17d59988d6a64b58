#pragma once

#include "devices/customer_display.h"
#include "devices/scale.h"
#include "till/sale.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QMenuBar;
class QPushButton;
class QTimer;

namespace lb {

class DataGrid;
class ItemEntry;
class MemberPanel;

// The windows the till opens from its menu and keys.
struct TillWindows {
    QDialog *settings = nullptr;                         // N1
    QDialog *reports = nullptr;                          // N2
    QDialog *stock = nullptr;                            // N5
    QDialog *members = nullptr;                          // N6
    QDialog *help = nullptr;                             // N4
    QDialog *checkout = nullptr;                         // "结算" and "/"
    std::function<bool(const QString &code)> newProduct; // true when the product was added
};

// TForm1, the till: the sale in progress, built from the keyboard and the scanner.
// Creating it opens the store; it sees every key before the focused control does.
class TillWindow : public QDialog {
    Q_OBJECT

public:
    explicit TillWindow(QWidget *parent = nullptr);
    ~TillWindow() override;

    Sale &sale() { return sale_; }
    void setWindows(const TillWindows &windows) { windows_ = windows; }
    // The login cuts the menu down by the operator's role.
    void applyRole(const QString &role);
    // The settings window sets the ports whenever it shows or saves them: the next text
    // on the display and the next weighing use them, without a restart.
    void setDevicePorts(const QString &displayPort, const QString &scalePort);
    // The shop server link's state; the panel shows only once the link reports.
    void showServerStatus(const QString &text);

    // Handlers, by their names.
    void FormShow();
    void Label2Click();
    void Button1Click();
    void Timer1Timer();
    // F5 and F6: the sale in progress set aside, a held one brought back; F7: a receipt
    // printed again; F8: goods taken back against their receipt.
    void holdSale();
    void resumeSale();
    void reprintReceipt();
    void returnGoods();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildLayout();
    void buildMenu();
    bool handleKey(QKeyEvent *event);
    void checkout(bool showTotalOnDisplay);
    Weighing weighOnScale();
    void showOnDisplay(const QString &text, CustomerDisplay::Kind kind);
    void openModal(QDialog *window);

    Sale sale_;
    CustomerDisplay display_;
    Scale scale_;
    std::unique_ptr<ItemEntry> itemEntry_;
    TillWindows windows_;
    bool shown_ = false;

    QMenuBar *menu_ = nullptr;
    QLabel *saleNumber_ = nullptr; // Label2
    MemberPanel *memberPanel_ = nullptr;
    DataGrid *grid_ = nullptr;              // DBGridEh1
    QLineEdit *total_ = nullptr;            // DBEdit2
    QLabel *promotions_ = nullptr;          // what the sale's promotions save, shown when it meets any
    QLineEdit *entry_ = nullptr;            // Edit1
    QLineEdit *displayPort_ = nullptr;      // Edit2
    QLineEdit *scalePort_ = nullptr;        // Edit3
    QLineEdit *weight_ = nullptr;           // Edit4
    QLabel *weightLabel_ = nullptr;         // Label18
    QPushButton *checkoutButton_ = nullptr; // Button1
    QLabel *clockPanel_ = nullptr;
    QLabel *operatorPanel_ = nullptr;
    QLabel *networkPanel_ = nullptr;
    QLabel *receiptNotice_ = nullptr;
    QLabel *serverStatus_ = nullptr;
    QLabel *handoverStatus_ = nullptr;
    QTimer *clock_ = nullptr; // Timer1
};

} // namespace lb
