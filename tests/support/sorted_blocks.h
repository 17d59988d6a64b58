#pragma once

namespace lb {
class QueryModel;
}

namespace lbtest {

// A title click on `column`, then the wait for a sort that runs in the background;
// false when it did not end.
bool clickTitle(lb::QueryModel &model, int column);
// Fetches the next block as a scrolling grid does and waits for its read; false when it
// did not end.
bool fetchNextBlock(lb::QueryModel &model);
// Fetches block after block as a scrolling grid does, each read in the background
// waited for, until the whole result is held; false when a read did not end.
bool fetchEveryBlock(lb::QueryModel &model);

} // namespace lbtest
