#include "reports/value_axis.h"

#include <QValueAxis>
#include <algorithm>
#include <cmath>

namespace lb {
namespace {

constexpr int kMostSteps = 6;

struct Scale {
    double bottom = 0;
    double top = 4;
    int steps = 4;
};

Scale scaleWithStep(double lowest, double highest, double step)
{
    const double bottom = std::floor(lowest / step) * step;
    const double top = std::ceil(highest / step) * step;
    return {bottom, top, int(std::lround((top - bottom) / step))};
}

// Of the round steps (1, 2, 2.5 and 5 times a power of ten, whole numbers only, as the
// labels show no decimals) the one whose axis ends nearest the figures; of equal ends,
// the one nearer five steps.
Scale roundScale(double lowest, double highest)
{
    Scale best;
    bool found = false;
    const int power = std::max(0, int(std::floor(std::log10((highest - lowest) / kMostSteps))));
    for (int p = power; p <= power + 1; ++p)
        for (double multiple : {1.0, 2.0, 2.5, 5.0}) {
            const double step = multiple * std::pow(10.0, p);
            if (step != std::floor(step))
                continue;
            const Scale scale = scaleWithStep(lowest, highest, step);
            if (scale.steps > kMostSteps)
                continue;
            const double span = scale.top - scale.bottom;
            const double bestSpan = best.top - best.bottom;
            if (!found || span < bestSpan || (span == bestSpan && std::abs(scale.steps - 5) < std::abs(best.steps - 5))) {
                best = scale;
                found = true;
            }
        }
    return best;
}

} // namespace

QValueAxis *valueAxisOver(const QList<double> &values)
{
    double lowest = 0;
    double highest = 0;
    for (double value : values) {
        lowest = std::min(lowest, value);
        highest = std::max(highest, value);
    }
    if (highest - lowest < 4)
        highest = lowest + 4;
    const Scale scale = roundScale(lowest, highest);
    auto *axis = new QValueAxis;
    axis->setRange(scale.bottom, scale.top);
    axis->setTickCount(scale.steps + 1);
    axis->setLabelFormat(QStringLiteral("%'.0f"));
    return axis;
}

} // namespace lb
