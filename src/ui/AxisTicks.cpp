#include "ui/AxisTicks.h"

#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <limits>

namespace ui {

double TickStep(double span, const TTickPolicy& policy)
{
    const double rough = span / std::max(1, policy.Wanted);
    if (!std::isfinite(rough)) {
        return std::numeric_limits<double>::max();  // a single tick at most
    }
    double step = 1;
    if (rough > 0) {
        const double power = std::pow(10.0, std::floor(std::log10(rough)));
        const double f = rough / power;
        step = (f < 1.5 ? 1 : f < 3.5 ? 2 : f < 7.5 ? 5 : 10) * power;
    }
    return std::max(step, policy.MinStep);
}

int StepDecimals(double step)
{
    if (!(step > 0) || !std::isfinite(step)) {
        return 0;
    }
    return std::max(0, static_cast<int>(-std::floor(std::log10(step) + 1e-9)));
}

namespace {

// Labels beyond this many decimals would show the doubles' rounding, not the prices.
constexpr int kLabelDecimalsMax = 15;
// Digits of a fixed-point label, beyond which the exponent form is shorter and still exact enough.
constexpr int kLongestFixedLabel = 12;

// The label format for the axis's step, and a tick anchor a hair above zero: Qt adds the step to
// the first tick over and over, so a tick meant to be zero can land on -1e-19, which prints as
// "-0.0000". A shift far below the last decimal shown, and far above that rounding, prevents it.
void SetLabels(QValueAxis* axis, int leastDecimals)
{
    const double step = axis->tickInterval();
    const int decimals = std::clamp(std::max(leastDecimals, StepDecimals(step)), 0, kLabelDecimalsMax);
    // Past a dozen characters a fixed label crowds the plot (a typo of 1e10 next to prices, a zoom
    // to the doubles' last digits): the exponent form with the digits that tell ticks apart.
    const double largest = std::max(std::abs(axis->min()), std::abs(axis->max()));
    const int integerDigits = largest >= 1 ? static_cast<int>(std::floor(std::log10(largest))) + 1 : 1;
    QString format = QString("%.%1f").arg(decimals);
    if (integerDigits + decimals > kLongestFixedLabel && step > 0) {
        const int digits = static_cast<int>(std::ceil(std::log10(std::max(largest, step) / step))) + 1;
        format = QString("%.%1g").arg(std::clamp(digits, 1, kLabelDecimalsMax));
    }
    if (axis->labelFormat() != format) {
        axis->setLabelFormat(format);
    }
    axis->setTickAnchor(std::min(step * 1e-6, 1e-3 * std::pow(10.0, -decimals)));
}

// A step for [min, max] that is also coarse enough for the doubles there: Qt adds the step to a
// tick until it passes the end, which never happens when the step is below their rounding unit.
double StepFor(double min, double max, const TTickPolicy& policy)
{
    const double scale = std::max({1.0, std::abs(min), std::abs(max)});
    return std::max(TickStep(max - min, policy), scale * 1e-12);
}

}  // namespace

void SetAxisRange(QValueAxis* axis, double min, double max, const TTickPolicy& policy)
{
    if (!std::isfinite(min) || !std::isfinite(max) || !std::isfinite(max - min) || !(max > min)) {
        return;  // no range an axis can show
    }
    // First the coarser of the old and new steps, which suits the old range and the new one.
    const double coarser = std::max(StepFor(min, max, policy), StepFor(axis->min(), axis->max(), policy));
    if (axis->tickInterval() < coarser) {
        axis->setTickInterval(coarser);
    }
    axis->setRange(min, max);
    // The step of the range as the axis took it.
    axis->setTickInterval(StepFor(axis->min(), axis->max(), policy));
    if (policy.LabelDecimals >= 0) {
        SetLabels(axis, policy.LabelDecimals);
    }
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
