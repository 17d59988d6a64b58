/*
 * Wraps a QProgressDialog that advance() moves and polls for a cancel; without a dialog, advance()
 * just lets the work go on.
 */
#include "import/progress_window.h"

#include <QApplication>
#include <QProgressDialog>
#include <algorithm>

namespace lb {

constexpr int kSteps = 1000;

ProgressWindow::ProgressWindow(const QString &text, QWidget *over)
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    dialog_ = std::make_unique<QProgressDialog>(text, QStringLiteral("取消"), 0, kSteps, over);
    dialog_->setWindowTitle(over ? over->windowTitle() : text);
    dialog_->setWindowModality(Qt::WindowModal);
    dialog_->setMinimumDuration(500);
    // Otherwise the dialog would reset and hide itself on reaching its maximum, while work may
    // still follow.
    dialog_->setAutoReset(false);
}

// Defined here because the header only forward-declares QProgressDialog, which unique_ptr must see
// whole to delete.
ProgressWindow::~ProgressWindow() = default;

bool ProgressWindow::advance(double fraction)
{
    if (!dialog_)
        return true;
    // 0.25 becomes step 250; values outside 0 to 1 are held to the ends.
    dialog_->setValue(int(std::clamp(fraction, 0.0, 1.0) * kSteps));
    // The progress window is modal: its cancel button is the only input it takes.
    QCoreApplication::processEvents();
    return !dialog_->wasCanceled();
}

void ProgressWindow::close()
{
    dialog_.reset();
}

} // namespace lb
