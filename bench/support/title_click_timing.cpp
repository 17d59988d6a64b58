/*
 * Times one piece of QueryModel work by starting it and then pumping the event loop by hand until
 * the model no longer reports sorting. Wall time, the longest single stretch on the calling thread
 * and processor time are all taken from that same run.
 */
#include "support/title_click_timing.h"

#include "ui/query_model.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <algorithm>
#include <ctime>
#include <functional>

namespace {

double msSince(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

RowsTiming timeUntilShown(lb::QueryModel &model, const std::function<void()> &start)
{
    RowsTiming timing;
    const std::clock_t cpu = std::clock();
    QElapsedTimer total, step;
    total.start();
    step.start();
    start();
    // The starting call is the first blocked stretch: if it takes 12 ms and no later round of
    // events takes longer, the result stays 12.
    timing.longestBlockedMs = msSince(step);
    while (model.isSorting()) {
        // Without waiting: each call is exactly the UI thread's work on the events due.
        step.restart();
        QCoreApplication::processEvents();
        timing.longestBlockedMs = std::max(timing.longestBlockedMs, msSince(step));
        QThread::msleep(1);
    }
    timing.shownMs = msSince(total);
    timing.cpuMs = double(std::clock() - cpu) * 1000 / CLOCKS_PER_SEC;
    return timing;
}

} // namespace

RowsTiming timeTitleClick(lb::QueryModel &model, int column)
{
    return timeUntilShown(model, [&] { model.sortByColumn(column); });
}

RowsTiming timeNextBlock(lb::QueryModel &model)
{
    return timeUntilShown(model, [&] { model.fetchMore(); });
}
