#pragma once

#include <QString>
#include <memory>

class QProgressDialog;
class QWidget;

namespace lb {

// The progress of a long read or import over a window: it shows itself after half a
// second, and while it is up its 取消 is the only input the program takes. Without a
// widget application (a test's core application) it shows nothing and never cancels.
class ProgressWindow {
public:
    ProgressWindow(const QString &text, QWidget *over);
    ~ProgressWindow();
    // Shows `fraction` (0 to 1) and lets the windows paint; false once 取消 was pressed.
    bool advance(double fraction);
    // Takes the window away before a question, which it would otherwise cover.
    void close();

private:
    std::unique_ptr<QProgressDialog> dialog_;
};

} // namespace lb
