#include "ui/AxisTicks.h"

#include <QValueAxis>
#include <algorithm>
#include <cmath>

namespace ui {

double TickStep(double span, const TTickPolicy& policy)
{
    const double rough = span / std::max(1, policy.Wanted);
    double step = 1;
    if (rough > 0 && std::isfinite(rough)) {
        const double power = std::pow(10.0, std::floor(std::log10(rough)));
        const double f = rough / power;
        step = (f < 1.5 ? 1 : f < 3.5 ? 2 : f < 7.5 ? 5 : 10) * power;
    }
    return std::max(step, policy.MinStep);
}

void SetAxisRange(QValueAxis* axis, double min, double max, const TTickPolicy& policy)
{
    const double newStep = TickStep(max - min, policy);
    // First the coarser of the old and new steps, which suits the old range and the new one.
    const double coarser = std::max(newStep, TickStep(axis->max() - axis->min(), policy));
    if (axis->tickInterval() < coarser) {
        axis->setTickInterval(coarser);
    }
    axis->setRange(min, max);
    axis->setTickInterval(newStep);
}

double TickCount(const QValueAxis* axis)
{
    const double step = axis->tickInterval();
    if (axis->tickType() != QValueAxis::TicksDynamic) {
        return axis->tickCount();
    }
    if (!(step > 0)) {
        return std::numeric_limits<double>::infinity();
    }
    return std::floor((axis->max() - axis->min()) / step) + 1;
}

}  // namespace ui
