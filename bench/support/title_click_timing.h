#pragma once

namespace lb {
class QueryModel;
}

// How a title click (or a further block of its order) answers: the time until its rows
// are in the grid, and the longest the UI thread was busy at one go meanwhile (the
// click itself, the rows taken in), which is how long the window stood still; and the
// processor time the program spent meanwhile, what an idle machine would take.
struct RowsTiming {
    double shownMs = 0;
    double longestBlockedMs = 0;
    double cpuMs = 0;
};

RowsTiming timeTitleClick(lb::QueryModel &model, int column);
// The next block read as the grid scrolls to the end.
RowsTiming timeNextBlock(lb::QueryModel &model);
