#pragma once

#include "neural/FlatCopy.h"
#include "neural/NeuralNetBP.h"
#include "runtime/Exp.h"
#include "runtime/FloatMath.h"
#include "runtime/Lanes.h"

#include <algorithm>

// The lane pass: one network, the neurons of a layer in lanes. Its builds for two lanes and for
// AVX2 live in files of their own; this is what they share.
namespace neural::lanes {

// One pattern in lanes of type V, in five phases. `Logistic`: Transfer and Derivative are the
// network class's own logistic pair, so the lanes compute them together; otherwise each neuron
// calls the network's virtual ones. No lambda takes lanes: one that is not inlined would be built
// for the default registers and could not take the AVX2 build's lanes.
struct TPassRates {
    double Alpha, Rate, Momentum;
};

template <bool Logistic>
[[gnu::always_inline]] inline double DerivativeAt(const TNeuralNetBP& net, double alpha, double y)
{
    return Logistic ? alpha * y * (1.0 - y) : net.Derivative(y);
}

// The flat copy's arrays as plain pointers, taken once an epoch: a lane store may write any
// memory as far as the compiler knows, and would otherwise make it fetch every array again.
struct TFlatView {
    std::size_t Layers;
    const std::size_t *Size, *Width, *Weight, *Unit;
    double *Weights, *LastChanges, *Outputs, *Deltas;

    TFlatView(const TFlatLayout& layout, TFlatValues& values)
        : Layers(layout.Layers()), Size(layout.Size.data()), Width(layout.Width.data()), Weight(layout.Weight.data()),
          Unit(layout.Unit.data()), Weights(values.Weights.data()), LastChanges(values.LastChanges.data()),
          Outputs(values.Outputs.data()), Deltas(values.Deltas.data())
    {
    }
};

// Forward, layer by layer: out[j] = Transfer(sum_i w[i][j] * in[i] + w[bias][j]).
template <class V, bool Logistic>
[[gnu::always_inline]] inline void Forward(const TFlatView& f, const TNeuralNetBP& net, double alpha,
                                           const TVectorFloat& inputs)
{
    constexpr std::size_t kLanes = rt::kLanesIn<V>;
    double* const out = f.Outputs;
    std::copy_n(inputs.begin(), f.Size[0], out);
    for (std::size_t a = 1; a < f.Layers; ++a) {
        const std::size_t n = f.Size[a - 1];
        const std::size_t width = f.Width[a];
        const double* in = out + f.Unit[a - 1];
        const double* w = f.Weights + f.Weight[a];
        double* layerOut = out + f.Unit[a];
        for (std::size_t j = 0; j < width; j += kLanes) {
            V sum{};
            for (std::size_t i = 0; i < n; ++i) {
                sum += rt::LoadLanes<V>(w + i * width + j) * in[i];
            }
            sum += rt::LoadLanes<V>(w + n * width + j);
            const V x = -alpha * sum;
            if (Logistic && rt::AllLanes(x <= rt::kMaxExpArgument)) [[likely]] {
                rt::StoreLanes(layerOut + j, 1.0 / (1.0 + rt::Exp(x)));
            } else {
                // Transfer raises the overflow or the invalid operation of the lane that has one;
                // the neurons before it keep their new outputs, as one by one. A padding neuron
                // is no neuron: an overriding Transfer never sees it.
                for (std::size_t l = 0; l < kLanes && j + l < f.Size[a]; ++l) {
                    layerOut[j + l] = net.Transfer(sum[l]);
                }
            }
        }
    }
}

// Pattern error: E = 0.5 * sum_i (out[i] - desired[i])^2.
[[gnu::always_inline]] inline double PatternError(const TFlatView& f, const TVectorFloat& desired)
{
    const std::size_t last = f.Layers - 1;
    const double* out = f.Outputs + f.Unit[last];
    double error = 0;
    for (std::size_t i = 0; i < f.Size[last]; ++i) {
        const double e = out[i] - desired[i];
        error += e * e;
    }
    return 0.5 * error;
}

// Output deltas: delta[i] = (out[i] - desired[i]) * Derivative(out[i]).
template <bool Logistic>
[[gnu::always_inline]] inline void OutputDeltas(const TFlatView& f, const TNeuralNetBP& net, double alpha,
                                                const TVectorFloat& desired)
{
    const std::size_t last = f.Layers - 1;
    const double* out = f.Outputs + f.Unit[last];
    double* delta = f.Deltas + f.Unit[last];
    for (std::size_t i = 0; i < f.Size[last]; ++i) {
        const double y = out[i];
        delta[i] = (y - desired[i]) * DerivativeAt<Logistic>(net, alpha, y);
    }
}

// Hidden deltas, from the last hidden layer back: delta[i] = Derivative(out[i]) * sum_k w[i][k] * next[k].
template <bool Logistic>
[[gnu::always_inline]] inline void HiddenDeltas(const TFlatView& f, const TNeuralNetBP& net, double alpha)
{
    for (std::size_t a = f.Layers - 1; a-- > 1;) {
        const std::size_t next = f.Size[a + 1];
        const std::size_t width = f.Width[a + 1];
        const double* w = f.Weights + f.Weight[a + 1];
        const double* nextDelta = f.Deltas + f.Unit[a + 1];
        const double* out = f.Outputs + f.Unit[a];
        double* delta = f.Deltas + f.Unit[a];
        for (std::size_t i = 0; i < f.Size[a]; ++i) {
            double s = 0;
            for (std::size_t k = 0; k < next; ++k) {
                s = w[i * width + k] * nextDelta[k] + s;
            }
            delta[i] = DerivativeAt<Logistic>(net, alpha, out[i]) * s;
        }
    }
}

// Update: step = -rate * delta[j]; change = in[i] * step + momentum * last (bias: momentum * last + step).
template <class V>
[[gnu::always_inline]] inline void UpdateWeights(const TFlatView& f, double rate, double momentum)
{
    constexpr std::size_t kLanes = rt::kLanesIn<V>;
    for (std::size_t a = 1; a < f.Layers; ++a) {
        const std::size_t n = f.Size[a - 1];
        const std::size_t width = f.Width[a];
        const double* in = f.Outputs + f.Unit[a - 1];
        const double* delta = f.Deltas + f.Unit[a];
        double* w = f.Weights + f.Weight[a];
        double* changes = f.LastChanges + f.Weight[a];
        for (std::size_t j = 0; j < width; j += kLanes) {
            const V step = -rate * rt::LoadLanes<V>(delta + j);
            for (std::size_t i = 0; i <= n; ++i) {
                const std::size_t at = i * width + j;
                const V previous = rt::LoadLanes<V>(changes + at);
                const V change = i < n ? in[i] * step + momentum * previous : momentum * previous + step;
                rt::StoreLanes(w + at, rt::LoadLanes<V>(w + at) + change);
                rt::StoreLanes(changes + at, change);
            }
        }
    }
}

// One pattern: the same operations, in the same order, as SetInputsFromPattern, Propagate,
// PatternError, ComputeDeltas and AdjustWeights on the objects. Returns the pattern's error.
template <class V, bool Logistic>
[[gnu::always_inline]] inline double TeachPatternFlat(const TFlatView& f, const TNeuralNetBP& net,
                                                      const TPassRates& rates, const TVectorFloat& inputs,
                                                      const TVectorFloat& desired)
{
    Forward<V, Logistic>(f, net, rates.Alpha, inputs);
    const double error = PatternError(f, desired);
    OutputDeltas<Logistic>(f, net, rates.Alpha, desired);
    HiddenDeltas<Logistic>(f, net, rates.Alpha);
    UpdateWeights<V>(f, rates.Rate, rates.Momentum);
    return error;
}

// The patterns of one epoch in `order`, counting the network's identified patterns and its
// largest error as they go; returns the sum of the errors.
template <class V, bool Logistic>
[[gnu::always_inline]] inline double TeachEpochFlat(const TFlatLayout& layout, TFlatValues& values, TNeuralNetBP& net,
                                                    const TVectorInt& order)
{
    const TPassRates rates{net.Alpha(), net.TeachRate(), net.Momentum()};
    const TFlatView view(layout, values);
    const TMatrixFloat& inputs = net.InputPatterns();
    const TMatrixFloat& outputs = net.OutputPatterns();
    double sum = 0;
    for (std::size_t k = 0; k < order.size(); ++k) {
        const auto p = static_cast<std::size_t>(order[k]);
        const double e = TeachPatternFlat<V, Logistic>(view, net, rates, inputs[p], outputs[p]);
        if (e < net.IdentError) {
            ++net.TeachIdentified;
        }
        sum += e;
        if (k == 0 || e > net.CurrentMaxTeachError) {
            net.CurrentMaxTeachError = e;
        }
    }
    return sum;
}

// One epoch of each build: the neurons' own Transfer and Derivative, the logistic pair in two
// lanes, and in four (AVX2, LaneTeacherAvx2.cpp; two lanes where the compiler builds no x86-64).
double TeachEpochByNeuron(const TFlatLayout& layout, TFlatValues& values, TNeuralNetBP& net, const TVectorInt& order);
double TeachEpochLogistic(const TFlatLayout& layout, TFlatValues& values, TNeuralNetBP& net, const TVectorInt& order);
#if defined(__x86_64__)
[[gnu::target("avx2")]]
#endif
double
TeachEpochLogisticAvx2(const TFlatLayout& layout, TFlatValues& values, TNeuralNetBP& net, const TVectorInt& order);

}  // namespace neural::lanes
