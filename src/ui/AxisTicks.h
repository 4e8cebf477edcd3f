#pragma once

class QValueAxis;

namespace ui {

// How densely an axis with dynamic ticks is labelled: about `Wanted` ticks over its range, at
// steps of 1, 2 or 5 times a power of ten, never closer than `MinStep` (positions are whole).
struct TTickPolicy {
    int Wanted = 8;
    double MinStep = 0;
    // At least this many decimals in the labels, and more where the step needs them so that
    // neighbouring labels differ; below 0 the labels keep the format they have.
    int LabelDecimals = -1;
    // The data's smallest difference that means something along the axis (a pip, one bar): a zoom
    // in stops at a few of them. 0: a millionth of the data's span.
    double Resolution = 0;
};

// The decimals that tell ticks `step` apart: 4 for 0.0005, 0 for 20.
int StepDecimals(double step);

// The step of `policy` for a range of `span`.
double TickStep(double span, const TTickPolicy& policy);

// Moves an axis with dynamic ticks to [min, max] and its step to the policy's. Qt lays the ticks
// out as soon as either changes, so the range and the step are never applied in an order that
// pairs one range with a step far too fine for it: no span from 1e-8 to 1e12 after any other
// gives an axis more than a few dozen ticks, not even for a moment. A range that is not finite or
// not wider than nothing leaves the axis as it is. With label decimals in the policy, the labels
// get them, and a tick at zero never reads as "-0.0000".
void SetAxisRange(QValueAxis* axis, double min, double max, const TTickPolicy& policy);

// The ticks a dynamic-tick axis lays out for its range and step right now.
double TickCount(const QValueAxis* axis);

}  // namespace ui
