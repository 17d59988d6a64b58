/*
 * Drives a query model one step at a time, waiting after each until its background sort or read
 * has ended.
 */
#include "support/sorted_blocks.h"

#include "ui/query_model.h"

#include <QTest>

namespace lbtest {

namespace {

bool sortEnds(const lb::QueryModel &model)
{
    // qWaitFor keeps processing events, which a blocking wait would not; it gives up after 30
    // seconds.
    return QTest::qWaitFor([&] { return !model.isSorting(); }, 30000);
}

} // namespace

bool clickTitle(lb::QueryModel &model, int column)
{
    model.sortByColumn(column);
    return sortEnds(model);
}

bool fetchNextBlock(lb::QueryModel &model)
{
    model.fetchMore();
    return sortEnds(model);
}

bool fetchEveryBlock(lb::QueryModel &model)
{
    while (model.canFetchMore())
        if (!fetchNextBlock(model))
            return false;
    return true;
}

} // namespace lbtest
