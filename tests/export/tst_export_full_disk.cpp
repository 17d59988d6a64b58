/*
 * Exports 20,000 records while one of the two disks involved is too small, and checks that the
 * user is told so and that no trace is left. A 2 MiB tmpfs is mounted as the small disk and filled
 * to a chosen level; it serves either as the save folder or, through TMPDIR, as the temporary
 * folder. ScriptedDialogs answers the dialogs and records what they showed. The last test exports
 * to the same size of disk without filling it, to show that space is the cause.
 */
#include "core/clock.h"
#include "export/spreadsheet_export.h"
#include "support/scripted_dialogs.h"
#include "ui/query_model.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTest>

using lb::QueryModel;
using lb::SpreadsheetFormat;

Q_DECLARE_METATYPE(SpreadsheetFormat)

namespace {

const QString Overwrite = QStringLiteral("该文件已经存在，要覆盖吗？");
const QString DiskFull = QStringLiteral("数据导出失败：磁盘已满，请清理磁盘空间后重试。\n");
const QByteArray OldContents("old contents");

// Where the small disk is: the folder the user saves into, or the temporary folder the
// writers work in.
enum class FullPlace { SaveFolder, TemporaryFolder };

// Leaves `bytesLeft` free on the disk of `folder` (a few bytes more, at most a page).
bool fill(const QString &folder, qint64 bytesLeft)
{
    // Unbuffered, so that each write reaches the disk at once and the free space asked for in the
    // loop is up to date.
    QFile filler(QDir(folder).filePath(QStringLiteral("filler")));
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    // Large blocks do most of the work and smaller ones close in on the target. With 2 MiB free
    // and 96 KiB to leave, 30 blocks of 64 KiB leave 128 KiB, and 8 blocks of 4 KiB then leave 96
    // KiB.
    for (qint64 block : {qint64(64 * 1024), qint64(4096), qint64(1)}) {
        const QByteArray bytes(block, 'x');
        // A new QStorageInfo is built on each turn because an existing one keeps the figures it
        // has read. A short or failed write ends the loop for that block size.
        while (QStorageInfo(folder).bytesAvailable() - block >= bytesLeft && filler.write(bytes) == block) {
        }
    }
    return true;
}

// Codes and names that do not repeat, so that the files do not shrink much when zipped.
QueryModel *manyRecords(int count)
{
    const QStringList fields{"spid", "spmc", "sj"};
    QList<QList<QVariant>> rows;
    quint64 code = 6901234567892;
    for (int i = 0; i < count; ++i) {
        // Unsigned arithmetic wraps at 64 bits by definition, so the series is the same in each
        // run. The price uses the last five digits: 12345 gives 123.45.
        code = code * 6364136223846793005ULL + 1442695040888963407ULL;
        rows << QList<QVariant>{QString::number(code % 10000000000000ULL), QStringLiteral("商品%1号").arg(code % 99991),
                                double(code % 100000) / 100};
    }
    QList<lb::GridColumn> columns;
    for (const QString &f : fields)
        columns << lb::GridColumn{f, f};
    // The caller owns the model; both tests put it in a unique_ptr.
    auto *model = new QueryModel(columns);
    model->setRecords(fields, rows);
    return model;
}

// Files this program still holds open inside `folder`: a held temporary file keeps its
// space even once removed.
QStringList openFilesUnder(const QString &folder)
{
    QStringList open;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    // The entries are links to the open files. QDir::System is needed to list broken links, which
    // is what the link of a removed file is.
    for (const QString &fd : fds.entryList(QDir::Files | QDir::System)) {
        const QString target = QFile::symLinkTarget(fds.filePath(fd));
        // The slash keeps out a folder whose name merely begins with the same letters. The target
        // of a removed file has a suffix after its path, so it still matches.
        if (target.startsWith(folder + QLatin1Char('/')))
            open << target;
    }
    return open;
}

} // namespace

class TestExportFullDisk : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { lb::Clock::setFixed(QDateTime(QDate(2014, 7, 24), QTime(15, 30))); }

    void fullDiskFailsAndKeepsTheOldFile_data()
    {
        QTest::addColumn<SpreadsheetFormat>("format");
        QTest::addColumn<FullPlace>("place");
        QTest::addColumn<qint64>("bytesLeft");
        QTest::addColumn<bool>("oldFile");
        const QList<std::pair<const char *, SpreadsheetFormat>> formats{{"xls", SpreadsheetFormat::Xls},
                                                                        {"xlsx", SpreadsheetFormat::Xlsx}};
        for (const auto &[name, format] : formats) {
            for (bool old : {false, true}) {
                const char *over = old ? "over an old file" : "new file";
                QTest::addRow("%s, save folder full, %s", name, over) << format << FullPlace::SaveFolder << qint64(0) << old;
                // With 96 KiB left there is room to begin the file but not to finish it, unlike
                // the row above, where no space is left from the start.
                QTest::addRow("%s, save folder too small, %s", name, over)
                    << format << FullPlace::SaveFolder << qint64(96 * 1024) << old;
                QTest::addRow("%s, temporary folder full, %s", name, over)
                    << format << FullPlace::TemporaryFolder << qint64(0) << old;
            }
        }
    }

    void fullDiskFailsAndKeepsTheOldFile()
    {
        QFETCH(SpreadsheetFormat, format);
        QFETCH(FullPlace, place);
        QFETCH(qint64, bytesLeft);
        QFETCH(bool, oldFile);
        QTemporaryDir root;
        const QString small = root.filePath(QStringLiteral("small"));
        const QString roomy = root.filePath(QStringLiteral("roomy"));
        QVERIFY(QDir().mkpath(small) && QDir().mkpath(roomy));
        // A mount that is refused or cannot be started gives a value other than 0, and the test is
        // then skipped.
        if (QProcess::execute(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                                        QStringLiteral("size=2m"), QStringLiteral("tmpfs"), small})
            != 0)
            QSKIP("needs root to mount a small disk");
        const QByteArray oldTmpdir = qgetenv("TMPDIR");
        // Set up right after the mount, so that a check that fails and returns early still
        // unmounts. It is declared after root and so runs before root's folder is removed.
        auto restore = qScopeGuard([&] {
            qputenv("TMPDIR", oldTmpdir);
            QProcess::execute(QStringLiteral("umount"), {small});
        });
        const QString saveFolder = place == FullPlace::SaveFolder ? small : roomy;
        // Just one of the two folders is on the small disk, so that the failure can be put down to
        // that one. Qt takes its temporary folder from TMPDIR.
        qputenv("TMPDIR", (place == FullPlace::TemporaryFolder ? small : roomy).toLocal8Bit());
        const QString path =
            QDir(saveFolder)
                .filePath(format == SpreadsheetFormat::Xls ? QStringLiteral("销售.xls") : QStringLiteral("销售.xlsx"));
        // Written before the disk is filled, as there might be no room for it afterwards.
        if (oldFile) {
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write(OldContents);
        }
        QVERIFY(fill(small, bytesLeft));
        // Taken after the filling, so it holds the filler and, when saving to the small disk, the
        // old file. The export must leave exactly this list.
        const QStringList before = QDir(small).entryList(QDir::Files);

        std::unique_ptr<QueryModel> model(manyRecords(20000));
        lbtest::ScriptedDialogs dialogs;
        dialogs.fileNames << path;
        dialogs.filters << (format == SpreadsheetFormat::Xls ? QStringLiteral("Excel文件(*.xls)") : lb::xlsxFilter());
        dialogs.answers << true;
        lb::ExportToSpreadsheet(QStringLiteral("销售"), *model);

        // The save dialog and the failure message make two; an old file adds the overwrite
        // question between them, at index 1.
        QCOMPARE(dialogs.shown.size(), oldFile ? 3 : 2);
        if (oldFile)
            QCOMPARE(dialogs.shown[1], Overwrite);
        // Only the start is compared, because more text may follow the line break.
        QVERIFY2(dialogs.shown.last().startsWith(DiskFull), qPrintable(dialogs.shown.last()));
        if (oldFile) {
            QFile old(path);
            QVERIFY(old.open(QIODevice::ReadOnly));
            QCOMPARE(old.readAll(), OldContents);
        } else {
            QVERIFY(!QFile::exists(path));
        }
        // Nothing half-written is left behind, on either disk, nor held open.
        const QStringList held = openFilesUnder(small);
        QVERIFY2(held.isEmpty(), qPrintable(held.join(QLatin1Char(' '))));
        QCOMPARE(QDir(small).entryList(QDir::Files), before);
        // The roomy disk holds a file at the end only if the old one was saved there, which is
        // when the small disk is the temporary folder.
        const bool oldFileIsRoomy = oldFile && place == FullPlace::TemporaryFolder;
        QCOMPARE(QDir(roomy).entryList(QDir::Files),
                 oldFileIsRoomy ? QStringList{QFileInfo(path).fileName()} : QStringList());
    }

    // The same export fits once the disk has room: the failure above is the disk's.
    void exportFitsOnTheSameDiskWithRoom()
    {
        QTemporaryDir root;
        const QString small = root.filePath(QStringLiteral("small"));
        QVERIFY(QDir().mkpath(small));
        if (QProcess::execute(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                                        QStringLiteral("size=2m"), QStringLiteral("tmpfs"), small})
            != 0)
            QSKIP("needs root to mount a small disk");
        // Runs before root is destroyed, so the folder is no longer a mount point when it is
        // removed.
        auto unmount = qScopeGuard([&] { QProcess::execute(QStringLiteral("umount"), {small}); });
        std::unique_ptr<QueryModel> model(manyRecords(20000));
        lbtest::ScriptedDialogs dialogs;
        dialogs.fileNames << QDir(small).filePath(QStringLiteral("销售.xls"));
        lb::ExportToSpreadsheet(QStringLiteral("销售"), *model);
        QCOMPARE(dialogs.shown.last(), QStringLiteral("数据导出完毕！"));
    }
};

QTEST_MAIN(TestExportFullDisk)
#include "tst_export_full_disk.moc"
