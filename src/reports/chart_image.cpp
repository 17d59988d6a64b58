/*
 * Asks for a file name, draws the widget into an image and writes it as PNG through QSaveFile,
 * which puts the target in place only on commit. writePng reports trouble by throwing ActionError,
 * and saveChartsImage turns that into a message.
 */
#include "reports/chart_image.h"

#include "core/dialogs.h"
#include "export/export_failure.h"
#include "export/export_target.h"

#include <QFileInfo>
#include <QImage>
#include <QPixmap>
#include <QSaveFile>
#include <QWidget>

namespace lb {
namespace {

void writePng(const QString &path, const QImage &image)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw fileFailure(file);
    // Checked before the commit while the partial file still holds its space, as the
    // export does, so that a full disk is told as one.
    if (!image.save(&file, "PNG") || !file.flush() || file.error() != QFileDevice::NoError) {
        // Taken before cancelWriting, which sets an error of its own on the file and would hide
        // the real reason.
        const ActionError failure = fileFailure(file);
        file.cancelWriting();
        throw failure;
    }
    if (!file.commit())
        throw fileFailure(file);
}

} // namespace

void saveChartsImage(QWidget *charts)
{
    const QString png = QStringLiteral(".png");
    const QString chosen =
        dialogs().saveFileName(QStringLiteral("保存图片"), defaultExportName(QStringLiteral("销售图表")) + png,
                               QStringLiteral("PNG图片 (*.png)"));
    if (chosen.isEmpty())
        return;
    // "a" becomes "a.png" while "a.PNG" stays as it is; the overwrite question below must test
    // this final name, not the one chosen.
    const QString path = chosen.endsWith(png, Qt::CaseInsensitive) ? chosen : chosen + png;
    if (QFileInfo::exists(path) && !dialogs().confirm(QStringLiteral("该文件已经存在，要覆盖吗？"), QStringLiteral("询问")))
        return;
    try {
        writePng(path, charts->grab().toImage());
    } catch (const ActionError &e) {
        dialogs().message(QStringLiteral("图片保存失败：%1").arg(e.text()), QStringLiteral("系统提示"));
        return;
    }
    dialogs().message(QStringLiteral("图片保存完毕！"), QStringLiteral("系统提示"));
}

} // namespace lb
