#pragma once

#include <QDialog>
#include <memory>

namespace lb {

class CheckoutDialog;
class HelpWindow;
class LoginWindow;
class NewProductDialog;
class SettingsWindow;
class TillWindow;

// The ten windows of a run, made at start in their fixed order (login first: it is the
// main window; creating the till opens the store) and wired together.
struct ProgramWindows {
    ProgramWindows();
    ~ProgramWindows();

    std::unique_ptr<LoginWindow> login;      // TForm7
    std::unique_ptr<TillWindow> till;        // TForm1
    std::unique_ptr<QDialog> members;        // TForm10
    std::unique_ptr<QDialog> suppliers;      // TForm9
    std::unique_ptr<QDialog> stock;          // TForm8
    std::unique_ptr<QDialog> reports;        // TForm4
    std::unique_ptr<SettingsWindow> settings;// TForm5
    std::unique_ptr<HelpWindow> help;        // TForm6
    std::unique_ptr<CheckoutDialog> checkout;// TForm2
    std::unique_ptr<NewProductDialog> newProduct; // TForm3
};

} // namespace lb
