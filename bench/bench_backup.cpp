// Prints how long a backup of a large store takes per GB, and the longest pause between
// two of its steps: the longest the window goes without painting while it runs. Also
// times the restore's copy and check of that backup.
//   bench_backup [size in GB, default 1] [folder for the files, default the temporary folder]
#include "core/work_while_painting.h"
#include "maintenance/store_backup.h"
#include "maintenance/store_restore.h"
#include "store/store.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <sqlite3.h>

using namespace lb;

namespace {

// Sold lines with realistic text until the store file reaches the size.
bool fillStore(const QString &path, qint64 bytes)
{
    // The raw connection only adds rows: the lsxssp table has to be there already, so main opens
    // and closes the store once before calling this.
    sqlite3 *db = nullptr;
    if (sqlite3_open(QFile::encodeName(path).constData(), &db) != SQLITE_OK)
        return false;
    // Commits on this connection no longer wait for the disk, which could cost the file in a power
    // cut but matters little for a temporary store.
    sqlite3_exec(db, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
    sqlite3_stmt *insert = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO lsxssp (xsid, spid, spmc, lbid, dj, dzl, zje, sl, zhje, czy, cbj, xsrq)"
                       " VALUES (?, ?, ?, 1, 3.5, 1, 3.5, 1, 3.5, '收银员1', 2, ?)",
                       -1, &insert, nullptr);
    const QByteArray name = QStringLiteral("康师傅红烧牛肉面袋装大份量五连包").toUtf8();
    qint64 row = 0;
    // The size is looked at only between batches of 50,000 rows, so the store ends up to one batch
    // above the target. A missing -wal file counts as 0 bytes.
    while (QFileInfo(path).size() + QFileInfo(path + QStringLiteral("-wal")).size() < bytes) {
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        for (int i = 0; i < 50000; ++i, ++row) {
            // Five lines share a sale number: rows 0 to 4 get number 0, row 5 starts number 1.
            // Product codes repeat after 50,000 rows, so each batch uses every code once.
            const QByteArray sale = "XS" + QByteArray::number(row / 5).rightJustified(14, '0');
            const QByteArray code = "69" + QByteArray::number(row % 50000).rightJustified(11, '0');
            const QByteArray time = "2024-01-01 " + QByteArray::number(row % 86400).rightJustified(8, '0');
            sqlite3_bind_text(insert, 1, sale.constData(), int(sale.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 2, code.constData(), int(code.size()), SQLITE_TRANSIENT);
            // The name outlives the statement and never changes, so SQLite may keep the pointer.
            // The other texts are gone after each turn of the loop while their bindings stay
            // through the reset, hence SQLITE_TRANSIENT.
            sqlite3_bind_text(insert, 3, name.constData(), int(name.size()), SQLITE_STATIC);
            sqlite3_bind_text(insert, 4, time.constData(), int(time.size()), SQLITE_TRANSIENT);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        // Moves the batch from the write-ahead log into the main file and cuts the log to nothing,
        // so that it doesn't grow along with the store.
        sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    }
    sqlite3_finalize(insert);
    sqlite3_close(db);
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const double gigabytes = argc > 1 ? QString::fromLocal8Bit(argv[1]).toDouble() : 1.0;
    QTemporaryDir dir(argc > 2 ? QString::fromLocal8Bit(argv[2]) + QStringLiteral("/bench_backup-XXXXXX")
                               : QDir::tempPath() + QStringLiteral("/bench_backup-XXXXXX"));
    qputenv("LBPOS_HOME", dir.path().toUtf8());
    const QString store = dir.filePath(QStringLiteral("data/mpdata.db"));
    if (!Store::open(store).isEmpty())
        return 1;
    Store::close();

    QElapsedTimer timer;
    timer.start();
    if (!fillStore(store, qint64(gigabytes * 1024 * 1024 * 1024)))
        return 1;
    // The figures per GB divide by the size the file really reached, not by the size asked for.
    const double storeGb = double(QFileInfo(store).size()) / (1024.0 * 1024 * 1024);
    std::printf("store: %.2f GB, generated in %.1f s\n", storeGb, timer.elapsed() / 1000.0);

    // The store is open as in the running program; a timer stands for the till's clock.
    if (!Store::open(store).isEmpty())
        return 1;
    qint64 ticks = 0;
    QTimer clock;
    // main never enters an event loop, so ticks are counted only when events are processed during
    // the work. At 100 ms, a 10 s backup can show about 100 at best.
    QObject::connect(&clock, &QTimer::timeout, [&] { ++ticks; });
    clock.start(100);

    const QString target = dir.filePath(QStringLiteral("DataBack"));
    qint64 steps = 0, longestPauseNs = 0, lastNs = 0;
    timer.restart();
    // lastNs starts at 0 with the timer, so the first pause includes what precedes the first step:
    // calls at 3, 5 and 12 ms give pauses of 3, 2 and 7 ms. The painting comes after lastNs is
    // taken and so counts towards the next pause.
    const QString error = backupStore(store, target, [&](qint64, qint64) {
        const qint64 now = timer.nsecsElapsed();
        longestPauseNs = std::max(longestPauseNs, now - lastNs);
        lastNs = now;
        ++steps;
        keepWindowsPainting();
    });
    const double backupS = timer.nsecsElapsed() / 1e9;
    if (!error.isEmpty()) {
        std::printf("backup failed: %s\n", qPrintable(error));
        return 1;
    }
    // For example, 2 GB in 8 s prints 4.0 s per GB and 256 MB/s.
    std::printf("backup: %.1f s, %.1f s per GB, %.0f MB/s; %lld steps of %d pages, longest step %.1f ms, "
                "clock ticked %lld times in %.1f s\n",
                backupS, backupS / storeGb, storeGb * 1024 / backupS, static_cast<long long>(steps), kBackupPagesPerStep,
                longestPauseNs / 1e6, static_cast<long long>(ticks), backupS);

    timer.restart();
    const QString problem = stageRestore(target, store, [](qint64, qint64) { keepWindowsPainting(); });
    const double restoreS = timer.nsecsElapsed() / 1e9;
    std::printf("restore copy and check: %.1f s, %.1f s per GB%s\n", restoreS, restoreS / storeGb,
                problem.isEmpty() ? "" : qPrintable(QStringLiteral(" (failed: ") + problem + u')'));
    QFile::remove(stagedRestorePath(store));
    Store::close();
    return 0;
}
