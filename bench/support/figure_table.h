#pragma once

#include <QString>

#include <functional>
#include <vector>

namespace lbbench {

// One measured action, done by the program and by the bare-SQLite baseline on the same
// store. prepare runs untimed before every sample of either side (say, to put the lines
// of a sale in place).
struct Figure {
    QString name;
    std::function<void()> program;
    std::function<void()> baseline;
    std::function<void()> prepareProgram = [] {};
    std::function<void()> prepareBaseline = [] {};
    int maxSamples = 200;
};

// Runs each figure with the two sides alternating, so that a drift of the machine
// touches both alike, and prints the medians and their ratio.
class FigureTable {
public:
    // Only figures whose name matches the pattern only are run (all when it is empty).
    explicit FigureTable(QString only = {}, double secondsPerFigure = 8.0)
        : only_(std::move(only)), budget_(secondsPerFigure)
    {
    }

    void run(const Figure &figure);
    static void printHeader();

private:
    QString only_;
    double budget_;
};

} // namespace lbbench
