#include "support/figure_table.h"

#include <QElapsedTimer>
#include <QRegularExpression>

#include <algorithm>
#include <cstdio>

namespace lbbench {
namespace {

double timedMs(const std::function<void()> &action)
{
    QElapsedTimer timer;
    timer.start();
    action();
    return double(timer.nsecsElapsed()) / 1e6;
}

// Names are padded by their width on a terminal: a Chinese character takes two columns.
std::string padded(const QString &name, int columns)
{
    int width = 0;
    for (QChar c : name)
        width += c.unicode() >= 0x2E80 ? 2 : 1;
    return (name + QString(std::max(0, columns - width), u' ')).toStdString();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

} // namespace

void FigureTable::printHeader()
{
    std::printf("%-58s %12s %12s %7s %8s\n", "figure", "program ms", "bare ms", "ratio", "samples");
}

void FigureTable::run(const Figure &figure)
{
    if (!figure.name.contains(QRegularExpression(only_)))
        return;
    // One untimed round warms the page cache and the prepared statements of both sides.
    figure.prepareProgram();
    figure.program();
    figure.prepareBaseline();
    figure.baseline();

    std::vector<double> program, baseline;
    double spentMs = 0;
    // At least three samples; more while the figure's time budget lasts.
    while (program.size() < 3 || (int(program.size()) < figure.maxSamples && spentMs < budget_ * 1000)) {
        figure.prepareProgram();
        program.push_back(timedMs(figure.program));
        figure.prepareBaseline();
        baseline.push_back(timedMs(figure.baseline));
        spentMs += program.back() + baseline.back();
    }
    const double p = median(program), b = median(baseline);
    std::printf("%s %12.3f %12.3f %7.2f %8zu\n", padded(figure.name, 58).c_str(), p, b, p / b, program.size());
    std::fflush(stdout);
}

} // namespace lbbench
