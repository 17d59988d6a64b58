#pragma once

#include <QDialog>
#include <memory>

namespace lb {

class CheckoutDialog;
class HelpWindow;
class LoginWindow;
class NewProductDialog;
class ServerStatus;
class ShopServerLink;
class SettingsWindow;
class StockWindow;
class SupplierWindow;
class TillWindow;

// The ten windows of a run, made at start in their fixed order (login first: it is the
// main window; creating the till opens the store) and wired together.
struct ProgramWindows {
    ProgramWindows();
    ~ProgramWindows();

    std::unique_ptr<LoginWindow> login;           // TForm7
    std::unique_ptr<TillWindow> till;             // TForm1
    std::unique_ptr<QDialog> members;             // TForm10
    std::unique_ptr<SupplierWindow> suppliers;    // TForm9
    std::unique_ptr<StockWindow> stock;           // TForm8
    std::unique_ptr<QDialog> reports;             // TForm4
    std::unique_ptr<SettingsWindow> settings;     // TForm5
    std::unique_ptr<HelpWindow> help;             // TForm6
    std::unique_ptr<CheckoutDialog> checkout;     // TForm2
    std::unique_ptr<NewProductDialog> newProduct; // TForm3
    // With a refused [server] section only: the status bar's reason and waiting count.
    std::unique_ptr<ServerStatus> refusedServer;
    // With a [server] section only; last, so that it stops first, before the windows go.
    std::unique_ptr<ShopServerLink> shopServer;

    void showRefusedSettings(QString reason);
};

} // namespace lb
