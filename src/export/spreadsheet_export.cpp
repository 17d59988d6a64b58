/*
 * Takes an export from the save dialog to the closing message on the calling thread, while
 * SpreadsheetWriting does the file work. Progress comes back through a callback whose false answer
 * means cancel; that surfaces as ExportCancelled and ends the export without a message, whereas an
 * ActionError is shown with its text.
 */
#include "export/spreadsheet_export.h"

#include "core/action_error.h"
#include "core/dialogs.h"
#include "ui/query_model.h"

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QProgressDialog>
#include <memory>

namespace lb {

namespace {

// A progress window for long exports; none without a screen.
class ProgressWindow {
public:
    explicit ProgressWindow(qint64 total)
    {
        if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
            return;
        QWidget *parent =
            QApplication::activeModalWidget() ? QApplication::activeModalWidget() : QApplication::activeWindow();
        // A total that is zero, negative or too large for an int gives the range 0 to 0, which the
        // dialog shows as busy.
        dialog_ = std::make_unique<QProgressDialog>(QStringLiteral("正在导出数据…"), QStringLiteral("取消"), 0,
                                                    total > 0 && total < INT_MAX ? int(total) : 0, parent);
        dialog_->setWindowTitle(QStringLiteral("导出xls"));
        dialog_->setWindowModality(Qt::WindowModal);
        dialog_->setMinimumDuration(500);
        // Otherwise reaching the maximum would reset and hide the dialog while the file is still
        // being completed.
        dialog_->setAutoReset(false);
    }

    bool advance(qint64 done)
    {
        if (!dialog_)
            return true;
        if (dialog_->maximum() > 0)
            dialog_->setValue(int(std::min<qint64>(done, dialog_->maximum())));
        else
            dialog_->setValue(0); // busy: lets the dialog show after its delay
        QCoreApplication::processEvents();
        return !dialog_->wasCanceled();
    }

private:
    std::unique_ptr<QProgressDialog> dialog_;
};

} // namespace

QString writeSpreadsheet(const ExportTarget &target, const QueryModel &result, const ExportProgress &progress)
{
    SpreadsheetWriting writing(target, result.fields(), progress);
    try {
        result.forEachRecord([&writing](const QList<QVariant> &record) { return writing.add(record); });
    } catch (...) {
        writing.abandon(); // the records could not be read: no file
        throw;
    }
    // A stop reported by add() becomes an exception here: the writing thread's own error, or
    // ExportCancelled.
    return writing.finish();
}

void ExportToSpreadsheet(const QString &prefix, const QueryModel &result)
{
    if (!result.isOpen()) {
        dialogs().message(QStringLiteral("没有可导出的数据！"), QStringLiteral("系统提示"));
        return;
    }
    QString filter;
    const QString chosen =
        dialogs().saveFileName(QStringLiteral("导出xls"), defaultExportName(prefix), exportFilters(), &filter);
    if (chosen.isEmpty())
        return;
    const ExportTarget target = exportTarget(chosen, filter);
    // Asked about the file that will be written, after the extension rule.
    if (QFileInfo::exists(target.path)
        && !dialogs().confirm(QStringLiteral("该文件已经存在，要覆盖吗？"), QStringLiteral("询问")))
        return;
    QString text;
    try {
        // Lives inside the try block so that the progress window is gone before any of the
        // messages below appears.
        ProgressWindow window(result.totalRecordCount());
        text = writeSpreadsheet(target, result, [&window](qint64 done) { return window.advance(done); });
    } catch (const ExportCancelled &) {
        return;
    } catch (const ActionError &e) {
        dialogs().message(QStringLiteral("数据导出失败：%1").arg(e.text()), QStringLiteral("系统提示"));
        return;
    }
    // A null text means the transfer text outgrew its limit; the clipboard then keeps what it
    // held.
    if (!text.isNull())
        if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
            app->clipboard()->setText(text);
    dialogs().message(QStringLiteral("数据导出完毕！"), QStringLiteral("系统提示"));
}

} // namespace lb
