/*
 * Shows Qt's own file dialog modally and gives back the chosen path, or an empty string on cancel.
 * Opening and saving share one setup, which puts a FileListTexts model between the file system and
 * the list, then refits the columns each time a folder finishes loading.
 */
#include "core/file_dialog.h"

#include "core/file_list_texts.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QScreen>
#include <QTreeView>

#include <algorithm>

namespace lb {
namespace {

// Qt's dialog sets its columns for English texts ("128.88 GB", "10/29/81 02:02PM"): each
// loaded folder widens them to its own sizes, kinds and dates, and the dialog so far as the
// screen allows, so that no column stands beyond the list's right edge.
void fitColumnsToEachFolder(QFileDialog &dialog)
{
    auto *files = dialog.findChild<QFileSystemModel *>();
    auto *list = dialog.findChild<QTreeView *>(QStringLiteral("treeView"));
    if (!files || !list)
        return;
    // Contents can only be measured once a folder has loaded. With `list` as context the
    // connection ends with the view, which the captured dialog outlives as its ancestor.
    QObject::connect(files, &QFileSystemModel::directoryLoaded, list, [&dialog, list] {
        for (const int column : {FileListTexts::Size, FileListTexts::Kind, FileListTexts::Modified})
            list->resizeColumnToContents(column);
        // Columns 640 pixels long in a 600 pixel view widen the dialog by 40, up to the screen's
        // available width.
        const int missing = list->header()->length() - list->viewport()->width();
        if (missing > 0)
            dialog.resize(std::min(dialog.width() + missing, dialog.screen()->availableGeometry().width()), dialog.height());
    });
}

void setUp(QFileDialog &dialog)
{
    // Must come first: the list view and the proxy model take effect only in Qt's widget dialog.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setViewMode(QFileDialog::Detail);
    dialog.setProxyModel(new FileListTexts(&dialog));
    fitColumnsToEachFolder(dialog);
}

QString chosenFile(QFileDialog &dialog)
{
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

} // namespace

QString chooseFileToOpen(QWidget *parent, const QString &title, const QString &filter)
{
    QFileDialog dialog(parent, title, QString(), filter);
    setUp(dialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    return chosenFile(dialog);
}

QString chooseFileToSave(QWidget *parent, const QString &title, const QString &defaultName, const QString &filter,
                         QString *selectedFilter)
{
    QFileDialog dialog(parent, title, defaultName, filter);
    setUp(dialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (selectedFilter && !selectedFilter->isEmpty())
        dialog.selectNameFilter(*selectedFilter);
    const QString chosen = chosenFile(dialog);
    // Written after a cancel too.
    if (selectedFilter)
        *selectedFilter = dialog.selectedNameFilter();
    return chosen;
}

} // namespace lb
