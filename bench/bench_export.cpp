// Prints how long exporting 100,000 sold lines takes, to .xls and to .xlsx, through the
// same path as the "导出xls" buttons (the save dialog answered, the result's query run
// again in its order, the progress window up), and the longest the window thread went
// without turning its event loop meanwhile.
#include "core/dialogs.h"
#include "export/spreadsheet_export.h"
#include "store/store.h"
#include "support/event_loop_gap.h"
#include "ui/query_model.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <ctime>

using namespace lb;

namespace {

// This thread's processor time: on a shared machine steadier than the clock on the wall.
qint64 threadCpuMs()
{
    // Counts only the time the calling thread spends on a processor, not its waits for the disk
    // nor the work of other threads. Rounded down to whole milliseconds: 1 s and 2,500,000 ns give
    // 1002.
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// The save dialog gives the bench's file under its format's filter; any message but the
// export's end ends the bench.
class ExportDialogs : public Dialogs {
public:
    ExportTarget target;

    void message(const QString &text, const QString &) override
    {
        if (text == QStringLiteral("数据导出完毕！"))
            return;
        std::fprintf(stderr, "unexpected message: %s\n", qPrintable(text));
        std::exit(2);
    }
    bool confirm(const QString &, const QString &) override { return true; }
    bool input(const QString &, const QString &, QString &, bool) override { return false; }
    QString openFileName(const QString &, const QString &) override { return {}; }
    QString saveFileName(const QString &, const QString &, const QString &, QString *filter) override
    {
        *filter = target.format == SpreadsheetFormat::Xlsx ? xlsxFilter() : QStringLiteral("Excel文件(*.xls)");
        return target.path;
    }
};

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    qputenv("LBPOS_HOME", dir.path().toUtf8());
    if (!Store::open(dir.filePath(QStringLiteral("data/mpdata.db"))).isEmpty())
        return 1;
    constexpr int Lines = 100000;
    Store::run(QStringLiteral(
                   "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?)"
                   " INSERT INTO lsxssp (xsid, spid, spmc, lbid, dj, sl, zje, dzl, zhje, xsrq, czy)"
                   " SELECT printf('XS2607%010d', i / 10), printf('69%011d', i % 50000), '商品' || (i % 50000), i % 14 + 1,"
                   " (i % 997) / 10.0 + 0.5, i % 7 + 1, ((i % 997) / 10.0 + 0.5) * (i % 7 + 1), 1,"
                   " ((i % 997) / 10.0 + 0.5) * (i % 7 + 1), printf('2026-07-%02d %02d:%02d:00', i % 28 + 1, i % 24, i % "
                   "60), 'bench'"
                   " FROM n"),
               {Lines});
    QList<GridColumn> columns;
    for (const char *f : {"xsid", "spid", "spmc", "lbid", "dj", "sl", "zje", "dzl", "zhje", "xsrq", "czy"})
        columns << GridColumn{QString::fromLatin1(f), QString::fromLatin1(f)};
    QueryModel model(columns);
    model.load(QStringLiteral("SELECT xsid, spid, spmc, lbid, dj, sl, zje, dzl, zhje, xsrq, czy FROM lsxssp"
                              " WHERE xsrq >= ? AND xsrq < ? ORDER BY xsrq"),
               QVariantList{QStringLiteral("2026-07-01"), QStringLiteral("2026-08-01")});
    {
        QElapsedTimer timer;
        timer.start();
        qint64 n = 0;
        model.forEachRecord([&n](const QList<QVariant> &) { return ++n > 0; });
        std::printf("reading the %lld lines alone: %lld ms\n", static_cast<long long>(n),
                    static_cast<long long>(timer.elapsed()));
    }
    QWidget window; // the list's window, under the progress window
    window.show();
    window.activateWindow();
    ExportDialogs dialogs;
    setDialogs(&dialogs);
    for (SpreadsheetFormat format : {SpreadsheetFormat::Xls, SpreadsheetFormat::Xlsx}) {
        const bool xls = format == SpreadsheetFormat::Xls;
        dialogs.target = {dir.filePath(xls ? QStringLiteral("lines.xls") : QStringLiteral("lines.xlsx")), format};
        QElapsedTimer timer;
        timer.start();
        const qint64 cpuBefore = threadCpuMs();
        const lbbench::EventLoopGap gap;
        ExportToSpreadsheet(QStringLiteral("lines"), model);
        std::printf("export of %d lines to %s: %lld ms (%lld ms processor on the window thread),"
                    " window thread held up at most %lld ms, %lld bytes\n",
                    Lines, xls ? ".xls " : ".xlsx", static_cast<long long>(timer.elapsed()),
                    static_cast<long long>(threadCpuMs() - cpuBefore), static_cast<long long>(gap.longestMs()),
                    static_cast<long long>(QFileInfo(dialogs.target.path).size()));
    }
    setDialogs(nullptr);
    Store::close();
    return 0;
}
