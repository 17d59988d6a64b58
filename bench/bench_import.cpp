// Prints how long importing 100,000 and 1,000,000 product rows takes from CSV and from
// .xlsx (written by the program's own export), through the same path as the "导入"
// dialog (the rows read by the reader process), and the program's peak resident memory
// after each.
#include "export/spreadsheet_export.h"
#include "import/column_mapping.h"
#include "import/import_run.h"
#include "products/product_import.h"
#include "products/product_list_model.h"
#include "store/store.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <sys/resource.h>

using namespace lb;

namespace {

// Linux gives ru_maxrss in kilobytes, so 204800 becomes 200 MB. It is a high-water mark that never
// falls, and RUSAGE_SELF leaves out the reader process.
long peakRssMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

void fillProducts(qint64 rows)
{
    Store::run(QStringLiteral("DELETE FROM spxx"));
    Store::run(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?)"
                              " INSERT INTO spxx (id, spmc, sj, ggxh, dw, lbid, sccs, jf)"
                              " SELECT printf('%013d', i), '商品名称' || i, (i % 997) / 10.0 + 0.5, '500ml', '瓶',"
                              " i % 14 + 1, '产地' || (i % 300), i % 2 FROM n"),
               {rows});
}

// Empties the table first, so that the rows meet no products from an earlier run. Detecting the
// format and guessing the mapping from the header stay outside the measured time.
void timeImport(const char *what, qint64 rows, const QString &path)
{
    Store::run(QStringLiteral("DELETE FROM spxx"));
    ImportRequest request;
    request.path = path;
    request.table = &productImportTable();
    if (isCsvPath(path))
        request.format = detectCsvFormat(fileHead(path));
    request.mapping = guessMapping(readPreview(path, request.format, 0).header, request.table->fields);
    QElapsedTimer timer;
    timer.start();
    const ImportOutcome outcome = importFile(request);
    std::printf("%-6s %8lld rows: %6lld ms, %lld added, %lld refused, peak RSS so far %ld MB\n", what,
                static_cast<long long>(rows), static_cast<long long>(timer.elapsed()), static_cast<long long>(outcome.added),
                static_cast<long long>(outcome.refused.size()), peakRssMb());
}

} // namespace

int main(int argc, char *argv[])
{
    // Has to be set before the QApplication is built, which picks its platform plugin then.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // A reader already named in the environment wins over the built one.
    if (qEnvironmentVariableIsEmpty("LBPOS_IMPORT_READER"))
        qputenv("LBPOS_IMPORT_READER", LBPOS_BUILT_READER);
    QApplication app(argc, argv);
    QTemporaryDir dir;
    qputenv("LBPOS_HOME", dir.path().toUtf8());
    if (!Store::open(dir.filePath(QStringLiteral("data/mpdata.db"))).isEmpty())
        return 1;
    // The smaller count runs first: after a million rows the peak would hide what 100,000 need.
    for (const qint64 rows : {100000LL, 1000000LL}) {
        fillProducts(rows);
        const QString csv = dir.filePath(QStringLiteral("products%1.csv").arg(rows));
        {
            // The inner block closes the file, and so flushes it, before the import reads it.
            QFile file(csv);
            if (!file.open(QIODevice::WriteOnly))
                return 1;
            file.write("商品编号,商品名称,单价,规格,单位,类别,产地,积分\n");
            QSqlQuery q = Store::run(QStringLiteral("SELECT id, spmc, sj, ggxh, dw, lbid, sccs, jf FROM spxx"));
            while (Store::next(q)) {
                QStringList cells;
                for (int c = 0; c < 8; ++c)
                    cells << q.value(c).toString();
                // Joined without quoting, which works because no generated value holds a comma,
                // quote or line break.
                file.write(cells.join(u',').toUtf8() + '\n');
            }
        }
        const QString xlsx = dir.filePath(QStringLiteral("products%1.xlsx").arg(rows));
        {
            // The model goes out of scope before timeImport deletes the rows it lists.
            ProductListModel model;
            model.search(QString());
            writeSpreadsheet({xlsx, SpreadsheetFormat::Xlsx}, model);
        }
        // Printed before the imports, so that their growth can be told from that of writing the
        // files.
        std::printf("files written, peak RSS so far %ld MB\n", peakRssMb());
        timeImport("csv", rows, csv);
        timeImport("xlsx", rows, xlsx);
    }
    return 0;
}
