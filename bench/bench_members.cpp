// Prints how fast the member window answers at shop scale: 100,000 members, 1,000,000
// top-ups and 200,000 points changes over a year (generated here on first use). For
// each list: the first rows, the footers (computed in the background), a title-click
// sort; then the searches, a top-up and a points change, and the memory the process
// holds with every list shown.
// Usage: bench_members [members] [top-ups]   (default 100000 1000000)
#include "core/clock.h"
#include "core/dialogs.h"
#include "core/session.h"
#include "members/member_history.h"
#include "members/member_list.h"
#include "members/member_top_up.h"
#include "members/member_window.h"
#include "members/points_exchange.h"
#include "store/store.h"
#include "support/failing_dialogs.h"
#include "support/title_click_timing.h"
#include "ui/query_model.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

using namespace lb;

namespace {

// Members with cards 8800000001 on, three categories, names and phones that repeat
// rarely; top-ups and points changes spread over 2025, each of a member.
void generate(qint64 members, qint64 topUps)
{
    // One transaction spans all the inserts, so they reach the disk together instead of being
    // committed statement by statement.
    Transaction transaction;
    // These names must stay the same as those in the CASE of the next statement, which assigns
    // each member a category by i % 3.
    Store::run(QStringLiteral("INSERT INTO hyjbxx (jbid, jbmc, zkl) VALUES ('普通会员', '普通会员', 0.95),"
                              " ('银卡会员', '银卡会员', 0.9), ('金卡会员', '金卡会员', 0.85)"));
    // Member 12345 gets card 8800012345, the name 杨静敏 and phone 13097760055 (12345 * 7919 =
    // 97760055). As 7919 shares no factor with 1000000000, phones differ for all i below that;
    // names have only 1000 combinations, so 100,000 members share each among 100.
    Store::run(
        QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?)"
            " INSERT INTO hyxx (id, mc, xb, jb, dh, sr, jrrq, dqrq, zt, ye, jf, zhje, zje, mm)"
            " SELECT printf('88%08d', i), substr('王李张刘陈杨赵黄周吴', i % 10 + 1, 1)"
            " || substr('伟芳娜敏静丽强磊军洋', i / 10 % 10 + 1, 1) || substr('伟芳娜敏静丽强磊军洋', i / 100 % 10 + 1, 1),"
            " CASE i % 2 WHEN 0 THEN '男' ELSE '女' END,"
            " CASE i % 3 WHEN 0 THEN '普通会员' WHEN 1 THEN '银卡会员' ELSE '金卡会员' END,"
            " printf('13%09d', (i * 7919) % 1000000000), '1980-01-01', '2024-01-01', '2027-01-01',"
            " i % 7 <> 0, (i % 5000) + 0.5, 0, (i % 100000) / 100.0, 0, '' FROM n"),
        {members});
    // Cards are dealt in turn, so the default sizes give each member ten top-ups. The day is an
    // integer division: i = 500000 of 1000000 gives 182 days, 2025-07-02, and the last row gives
    // 364, 2025-12-31. The placeholders are bound in the order count, members twice, count twice.
    Store::run(QStringLiteral(
                   "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ? - 1)"
                   " INSERT INTO czxf (hy, hyid, hymc, hydh, je, ss, zs, ye, rq, crq, czy)"
                   " SELECT printf('88%08d', i % ? + 1), printf('88%08d', i % ? + 1), '会员', printf('13%09d', (i * 7919) % "
                   "1000000000),"
                   " (i % 50) * 10 + 20, (i % 50) * 10, 20, (i % 997) + 0.5,"
                   " date('2025-01-01', '+' || (i * 365 / ?) || ' days'),"
                   " date('2025-01-01', '+' || (i * 365 / ?) || ' days') || printf(' %02d:%02d:00', i % 14 + 8, i % 60),"
                   " '收银员1' FROM n"),
               {topUps, members, members, topUps, topUps});
    // A fifth as many rows as top-ups, dealt and dated in the same way: two for each card at the
    // default sizes, each taking 0 to 29 points.
    Store::run(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ? - 1)"
                              " INSERT INTO jfdf (hyid, hymc, jf, ye, rq, czy)"
                              " SELECT printf('88%08d', i % ? + 1), '会员', -(i % 30), (i % 997) + 0.5,"
                              " date('2025-01-01', '+' || (i * 365 / ?) || ' days'), '收银员1' FROM n"),
               {topUps / 5, members, topUps / 5});
    transaction.commit();
}

// Resident memory from Linux's /proc, or -1 where the file or its VmRSS line is absent.
qint64 residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // A line such as "VmRSS:   123456 kB" loses its six-character label and the padding, and the
    // part before the next space is the number. The file is read whole because /proc files report
    // a size of 0.
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

double milliseconds(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e6;
}

// Handles events while waiting, since results of background work that are queued for this thread
// could not arrive during a plain sleep.
void waitForFooters(const QueryModel &model)
{
    while (!model.footersReady())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
}

// First rows, footers and a title-click sort of one list, loaded by `load`.
void measureList(const char *what, QueryModel &model, const std::function<void()> &load, int sortColumn)
{
    // The timer is never restarted, so the footers' figure counts from the start of the load and
    // includes the first rows.
    QElapsedTimer timer;
    timer.start();
    load();
    const double firstRows = double(timer.nsecsElapsed()) / 1e6;
    // The footers are finished before the title click, so that their background work does not
    // compete with the sort being timed.
    waitForFooters(model);
    const double footers = double(timer.nsecsElapsed()) / 1e6;
    const double sorted = timeTitleClick(model, sortColumn).shownMs;
    std::printf("  %-44s %9lld rows  first %4d rows %7.1f ms   footers %7.1f ms   sort %7.1f ms\n", what,
                static_cast<long long>(model.totalRecordCount()), model.recordCount(), firstRows, footers, sorted);
}

// Keeps the fastest run, which leaves out cold caches and chance interruptions. The work is really
// done each time: a top-up measured here is made five times.
void measure(const char *what, const std::function<void()> &work, int repeats = 5)
{
    double best = 1e300;
    for (int i = 0; i < repeats; ++i)
        best = std::min(best, milliseconds(work));
    std::printf("  %-44s %7.2f ms (best of %d)\n", what, best, repeats);
}

} // namespace

int main(int argc, char *argv[])
{
    // Qt picks its platform plugin when the application object is constructed, so this has to come
    // first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    lbbench::FailingDialogs dialogs;
    setDialogs(&dialogs);
    // The cards searched for below are fixed: fewer than 54321 members would leave 8800054321 out
    // of the store.
    const qint64 members = argc > 1 ? QByteArray(argv[1]).toLongLong() : 100000;
    const qint64 topUps = argc > 2 ? QByteArray(argv[2]).toLongLong() : 1000000;
    // The folder is deleted on leaving main, so each run generates its own store.
    QTemporaryDir dir;
    qputenv("LBPOS_HOME", dir.path().toUtf8());
    qputenv("LBPOS_CONFIG", dir.filePath(QStringLiteral("config.ini")).toUtf8());
    const QString path = dir.filePath(QStringLiteral("data/mpdata.db"));
    // open returns an error text, empty on success.
    if (!Store::open(path).isEmpty())
        return 1;
    session().currentOperator = QStringLiteral("收银员1");
    // Sets the program's clock to the last day of the generated year, the day of the latest
    // top-ups.
    Clock::setFixed(QDateTime(QDate(2025, 12, 31), QTime(18, 0)));
    const double generating = milliseconds([&] { generate(members, topUps); });
    // A fresh connection and a cold process: as after the program starts.
    Store::close();
    if (!Store::open(path).isEmpty())
        return 1;
    std::printf("store: %lld members, %lld top-ups, %lld points changes (generated in %.1f s)\n",
                static_cast<long long>(members), static_cast<long long>(topUps), static_cast<long long>(topUps / 5),
                generating / 1000.0);
    // Taken after generating, so whatever memory that left in the process counts as before, not as
    // the lists' share.
    const qint64 before = residentKiB();

    std::printf("lists\n");
    MemberList list;
    measureList(
        "members, all", *list.model(), [&] { list.search(QString()); }, 6);
    QueryModel topUpList(historyLayout(HistoryKind::TopUps).columns);
    measureList(
        "top-ups, all", topUpList, [&] { loadHistory(topUpList, HistoryKind::TopUps); }, 4);
    // At the default size December begins at i = 915069, which leaves 84931 of the million
    // top-ups.
    measureList(
        "top-ups, December", topUpList,
        [&] { loadHistory(topUpList, HistoryKind::TopUps, QDate(2025, 12, 1), QDate(2025, 12, 31), QString()); }, 4);
    // With the defaults this card has ten top-ups, at i = 12344, 112344 and so on.
    measureList(
        "top-ups of one card, the year", topUpList,
        [&] {
            loadHistory(topUpList, HistoryKind::TopUps, QDate(2025, 1, 1), QDate(2025, 12, 31),
                        QStringLiteral("8800012345"));
        },
        4);
    QueryModel pointsList(historyLayout(HistoryKind::PointsChanges).columns);
    measureList(
        "points changes, all", pointsList, [&] { loadHistory(pointsList, HistoryKind::PointsChanges); }, 3);
    measureList(
        "points changes of one card, the year", pointsList,
        [&] {
            loadHistory(pointsList, HistoryKind::PointsChanges, QDate(2025, 1, 1), QDate(2025, 12, 31),
                        QStringLiteral("8800012345"));
        },
        3);

    std::printf("window\n");
    MemberWindow window;
    // The first showing also loads the fonts, which the till has done already in the program.
    for (const char *showing : {"showing the member window (first, fonts)", "showing the member window again"}) {
        // show() leaves painting to the event loop; without processEvents the figure would miss
        // it.
        const double shown = milliseconds([&] {
            window.show();
            QCoreApplication::processEvents();
        });
        std::printf("  %-44s %7.1f ms (three lists loaded, the window painted)\n", showing, shown);
        // Lets the member list's footers finish, so that they do not run on into the next showing.
        waitForFooters(*window.members().model());
        window.hide();
    }
    window.show();
    // Called directly on a window already shown, with no events handled inside the timing, so
    // painting stays out of the figure.
    const double loaded = milliseconds([&] { window.FormShow(); });
    std::printf("  %-44s %7.1f ms\n", "the three lists of a showing, without painting", loaded);

    std::printf("actions\n");
    measure("search by card", [&] { list.search(QStringLiteral("8800054321")); });
    // The phone of the same card 8800054321: 54321 * 7919 = 430167999, put after "13".
    measure("search by phone", [&] { list.search(QStringLiteral("13430167999")); });
    // This name needs i % 10, i / 10 % 10 and i / 100 % 10 all to be 0, so it belongs to every
    // thousandth member: 100 of 100,000.
    measure("search by a name (many members)", [&] { list.search(QStringLiteral("王伟伟")); });
    measure("top-up (balance and record, one transaction)",
            [&] { topUpMember(QStringLiteral("8800054321"), QStringLiteral("100"), QStringLiteral("120")); });
    measure("points change (points and record)",
            [&] { exchangePoints(QStringLiteral("8800054321"), QStringLiteral("-10")); });
    const qint64 after = residentKiB();
    std::printf("memory: %lld KiB resident before the lists, %lld KiB with every list and the window shown\n",
                static_cast<long long>(before), static_cast<long long>(after));
    // Closed by hand, before the temporary folder holding the store is removed on return.
    Store::close();
    return 0;
}
