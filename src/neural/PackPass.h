#pragma once

#include "neural/EpochTeacher.h"
#include "neural/FlatCopy.h"
#include "neural/NeuralNetBP.h"
#include "neural/PackTeacher.h"
#include "runtime/Exp.h"
#include "runtime/FloatMath.h"
#include "runtime/Lanes.h"

#include <algorithm>
#include <exception>
#include <iterator>
#include <type_traits>

namespace neural {

// --- the pack's copy -------------------------------------------------------------------------

// Networks of one shape and pattern count side by side, a network to a lane, in a flat layout
// without padding. A lane whose network has left is parked: no weights, no rates, zero inputs,
// so it computes harmless numbers until the pack ends.
struct TPackTeacher::TPack final : TEpochTeacher {
    // Lanes for the passes of `processor`, shaped as `first`.
    TPack(const TNeuralNetBP& first, TProcessor processor);

    std::size_t Lanes() const override { return LaneCount; }
    bool Fits(const TNeuralNetBP& net) const override;
    void Load(std::size_t l, TNeuralNetBP& net) override;
    void Store(std::size_t l, TNeuralNetBP& net) override;
    void Park(std::size_t l) override;
    void Epoch(const std::vector<TNeuralNetBP*>& nets, std::vector<double>& sums,
               std::vector<std::exception_ptr>& errors) override;

    TFlatLayout Layout;
    TFlatValues Values;
    std::size_t LaneCount = 0;
    bool Avx2 = false;  // the pass built for AVX2
    std::size_t Patterns = 0;
    TVectorFloat Alpha, Rate, Momentum;  // a lane each

    // A lane each.
    std::vector<TNeuralNetBP*> Net;  // nullptr: parked
    // This epoch's patterns in each lane's order: pattern k's input i of lane l at
    // [(k * Layout.Size.front() + i) * LaneCount + l], its desired outputs likewise (a parked
    // lane's are 0).
    TVectorFloat PatternIn, PatternOut;
    // This epoch's sum of errors, largest error and identified patterns, and an error raised by
    // the lane's transfer function.
    TVectorFloat Sum, MaxError, IdentError, Identified;
    std::vector<std::exception_ptr> Error;

    // A lane's neuron j of layer a, through its network's Transfer, one lane at a time: a lane
    // whose Transfer raises leaves the pack with the state it had when it raised.
    void TransferEach(std::size_t a, std::size_t j, const double* sums);
};

}  // namespace neural

// The pack pass: several networks of one shape, a network to a lane. Its builds for SSE2 and for
// AVX2 live in files of their own; this is what they share.
namespace neural::packs {

// One epoch of every lane: each operation of the lane pass, in the same order, on the networks'
// lanes instead of the neurons'. No lambda takes lanes, for the reason LanePass.h gives.

// R registers of lanes V, taken as one value: each operation is R independent instructions,
// which overlap where one register's chain of layers would wait.
template <class V, std::size_t R>
struct TWide {
    V Reg[R];
    static constexpr std::size_t kLanes = R * rt::kLanesIn<V>;
};

#define CORVATEK_WIDE_OPERATOR(op)                                                                                     \
    template <class V, std::size_t R>                                                                                  \
    [[gnu::always_inline]] inline TWide<V, R> operator op(const TWide<V, R>& a, const TWide<V, R>& b)                  \
    {                                                                                                                  \
        TWide<V, R> c;                                                                                                 \
        for (std::size_t r = 0; r < R; ++r) {                                                                          \
            c.Reg[r] = a.Reg[r] op b.Reg[r];                                                                           \
        }                                                                                                              \
        return c;                                                                                                      \
    }                                                                                                                  \
    template <class V, std::size_t R>                                                                                  \
    [[gnu::always_inline]] inline TWide<V, R> operator op(double a, const TWide<V, R>& b)                              \
    {                                                                                                                  \
        TWide<V, R> c;                                                                                                 \
        for (std::size_t r = 0; r < R; ++r) {                                                                          \
            c.Reg[r] = a op b.Reg[r];                                                                                  \
        }                                                                                                              \
        return c;                                                                                                      \
    }
CORVATEK_WIDE_OPERATOR(+)
CORVATEK_WIDE_OPERATOR(-)
CORVATEK_WIDE_OPERATOR(*)
CORVATEK_WIDE_OPERATOR(/)
#undef CORVATEK_WIDE_OPERATOR

template <class V, std::size_t R>
[[gnu::always_inline]] inline TWide<V, R>& operator+=(TWide<V, R>& a, const TWide<V, R>& b)
{
    return a = a + b;
}

template <class V, std::size_t R>
[[gnu::always_inline]] inline TWide<V, R> operator-(const TWide<V, R>& a)
{
    TWide<V, R> c;
    for (std::size_t r = 0; r < R; ++r) {
        c.Reg[r] = -a.Reg[r];
    }
    return c;
}

template <class W>
[[gnu::always_inline]] inline W Load(const double* from)
{
    W w;
    for (std::size_t r = 0; r < std::size(w.Reg); ++r) {
        w.Reg[r] = rt::LoadLanes<std::remove_cvref_t<decltype(w.Reg[0])>>(from + r * (W::kLanes / std::size(w.Reg)));
    }
    return w;
}

template <class W>
[[gnu::always_inline]] inline void Store(double* to, const W& w)
{
    for (std::size_t r = 0; r < std::size(w.Reg); ++r) {
        rt::StoreLanes(to + r * (W::kLanes / std::size(w.Reg)), w.Reg[r]);
    }
}

template <class W>
[[gnu::always_inline]] inline W Zero()
{
    W w;
    for (auto& reg : w.Reg) {
        reg = std::remove_cvref_t<decltype(reg)>{};
    }
    return w;
}

template <class W>
[[gnu::always_inline]] inline void SetLane(W& w, std::size_t l, double value)
{
    constexpr std::size_t perRegister = W::kLanes / std::size(W{}.Reg);
    w.Reg[l / perRegister][l % perRegister] = value;
}

// The comparisons of every register, lane by lane.
template <class V, std::size_t R>
struct TWideMask {
    rt::BitsOf<V> Reg[R];
};

template <class V, std::size_t R>
[[gnu::always_inline]] inline TWideMask<V, R> operator<(const TWide<V, R>& a, const TWide<V, R>& b)
{
    TWideMask<V, R> m;
    for (std::size_t r = 0; r < R; ++r) {
        m.Reg[r] = rt::BitCast<rt::BitsOf<V>>(a.Reg[r] < b.Reg[r]);
    }
    return m;
}

template <class V, std::size_t R>
[[gnu::always_inline]] inline TWideMask<V, R> operator>(const TWide<V, R>& a, const TWide<V, R>& b)
{
    return b < a;
}

// a where the mask is set, b elsewhere.
template <class V, std::size_t R>
[[gnu::always_inline]] inline TWide<V, R> Select(const TWideMask<V, R>& mask, const TWide<V, R>& a,
                                                 const TWide<V, R>& b)
{
    TWide<V, R> c;
    for (std::size_t r = 0; r < R; ++r) {
        c.Reg[r] = rt::BitCast<V>((mask.Reg[r] & rt::BitCast<rt::BitsOf<V>>(a.Reg[r])) |
                                  (~mask.Reg[r] & rt::BitCast<rt::BitsOf<V>>(b.Reg[r])));
    }
    return c;
}

// Whether every lane of x is at most the largest argument the exponential takes.
template <class W>
[[gnu::always_inline]] inline bool AllExpArguments(const W& x)
{
    bool all = true;
    for (const auto& reg : x.Reg) {
        all = all && rt::AllLanes(reg <= rt::kMaxExpArgument);
    }
    return all;
}

template <class W>
[[gnu::always_inline]] inline W Exp(const W& x)
{
    W e;
    for (std::size_t r = 0; r < std::size(x.Reg); ++r) {
        e.Reg[r] = rt::Exp(x.Reg[r]);
    }
    return e;
}

template <class V>
[[gnu::always_inline]] inline V Derivative(V alpha, V y)
{
    return alpha * y * (1.0 - y);
}

// The layers' sizes as the pass reads them, taken from the pack once an epoch.
struct TPackShape {
    std::size_t LayerCount;
    const std::size_t *SizeOf, *UnitOf, *WeightOf;

    explicit TPackShape(const TPackTeacher::TPack& p)
        : LayerCount(p.Layout.Layers()), SizeOf(p.Layout.Size.data()), UnitOf(p.Layout.Unit.data()),
          WeightOf(p.Layout.Weight.data())
    {
    }
    std::size_t Layers() const { return LayerCount; }
    std::size_t Size(std::size_t a) const { return SizeOf[a]; }
    std::size_t Unit(std::size_t a) const { return UnitOf[a]; }
    std::size_t Weight(std::size_t a) const { return WeightOf[a]; }
};

// The pack's arrays as plain pointers, taken once an epoch: a lane store may write any memory as
// far as the compiler knows, and would otherwise make it fetch every array again.
struct TPackView {
    double *Weights, *LastChanges, *Outputs, *Deltas;
    const double *PatternIn, *PatternOut;

    explicit TPackView(TPackTeacher::TPack& p)
        : Weights(p.Values.Weights.data()), LastChanges(p.Values.LastChanges.data()), Outputs(p.Values.Outputs.data()),
          Deltas(p.Values.Deltas.data()), PatternIn(p.PatternIn.data()), PatternOut(p.PatternOut.data())
    {
    }
};

// Forward, layer by layer: out[j] = Transfer(sum_i w[i][j] * in[i] + w[bias][j]).
template <class V, class S>
[[gnu::always_inline]] inline void PackForward(TPackTeacher::TPack& p, const S& shape, const TPackView& f,
                                               std::size_t k, V alpha)
{
    constexpr std::size_t L = V::kLanes;
    const std::size_t inputs = shape.Size(0);
    for (std::size_t i = 0; i < inputs; ++i) {
        Store(f.Outputs + (shape.Unit(0) + i) * L, Load<V>(f.PatternIn + (k * inputs + i) * L));
    }
    for (std::size_t a = 1; a < shape.Layers(); ++a) {
        const std::size_t n = shape.Size(a - 1);
        const double* in = f.Outputs + shape.Unit(a - 1) * L;
        double* out = f.Outputs + shape.Unit(a) * L;
        const std::size_t width = shape.Size(a);
        for (std::size_t j = 0; j < width; ++j) {
            const double* w = f.Weights + (shape.Weight(a) + j) * L;
            V sum = Zero<V>();
            for (std::size_t i = 0; i < n; ++i) {
                sum += Load<V>(w + i * width * L) * Load<V>(in + i * L);
            }
            sum += Load<V>(w + n * width * L);
            const V x = -alpha * sum;
            if (AllExpArguments(x)) [[likely]] {
                Store(out + j * L, 1.0 / (1.0 + Exp(x)));
            } else {
                double sums[L];
                Store(sums, sum);
                p.TransferEach(a, j, sums);
            }
        }
    }
}

// Pattern error of every lane: E = 0.5 * sum_i (out[i] - desired[i])^2.
template <class V, class S>
[[gnu::always_inline]] inline V PackPatternError(const S& shape, const TPackView& f, std::size_t k)
{
    constexpr std::size_t L = V::kLanes;
    const std::size_t last = shape.Layers() - 1;
    const std::size_t outputs = shape.Size(last);
    V error = Zero<V>();
    for (std::size_t i = 0; i < outputs; ++i) {
        const V e = Load<V>(f.Outputs + (shape.Unit(last) + i) * L) - Load<V>(f.PatternOut + (k * outputs + i) * L);
        error += e * e;
    }
    return 0.5 * error;
}

// Output deltas: delta[i] = (out[i] - desired[i]) * alpha * out[i] * (1 - out[i]); then the hidden
// ones, from the last hidden layer back: delta[i] = alpha * out[i] * (1 - out[i]) * sum_k w[i][k] * next[k].
template <class V, class S>
[[gnu::always_inline]] inline void PackDeltas(const S& shape, const TPackView& f, std::size_t k, V alpha)
{
    constexpr std::size_t L = V::kLanes;
    const std::size_t last = shape.Layers() - 1;
    const std::size_t outputs = shape.Size(last);
    for (std::size_t i = 0; i < outputs; ++i) {
        const V y = Load<V>(f.Outputs + (shape.Unit(last) + i) * L);
        const V desired = Load<V>(f.PatternOut + (k * outputs + i) * L);
        Store(f.Deltas + (shape.Unit(last) + i) * L, (y - desired) * Derivative(alpha, y));
    }
    for (std::size_t a = last; a-- > 1;) {
        const std::size_t next = shape.Size(a + 1);
        const double* w = f.Weights + shape.Weight(a + 1) * L;
        const double* nextDelta = f.Deltas + shape.Unit(a + 1) * L;
        for (std::size_t i = 0; i < shape.Size(a); ++i) {
            V s = Zero<V>();
            for (std::size_t m = 0; m < next; ++m) {
                s = Load<V>(w + (i * next + m) * L) * Load<V>(nextDelta + m * L) + s;
            }
            const V y = Load<V>(f.Outputs + (shape.Unit(a) + i) * L);
            Store(f.Deltas + (shape.Unit(a) + i) * L, Derivative(alpha, y) * s);
        }
    }
}

// Update: step = -rate * delta[j]; change = in[i] * step + momentum * last (bias: momentum * last + step).
template <class V, class S>
[[gnu::always_inline]] inline void PackUpdateWeights(const S& shape, const TPackView& f, V rate, V momentum)
{
    constexpr std::size_t L = V::kLanes;
    for (std::size_t a = 1; a < shape.Layers(); ++a) {
        const std::size_t n = shape.Size(a - 1);
        const std::size_t width = shape.Size(a);
        const double* in = f.Outputs + shape.Unit(a - 1) * L;
        for (std::size_t j = 0; j < width; ++j) {
            const V step = -rate * Load<V>(f.Deltas + (shape.Unit(a) + j) * L);
            double* w = f.Weights + (shape.Weight(a) + j) * L;
            double* changes = f.LastChanges + (shape.Weight(a) + j) * L;
            for (std::size_t i = 0; i <= n; ++i) {
                const std::size_t at = i * width * L;
                const V previous = Load<V>(changes + at);
                const V change = i < n ? Load<V>(in + i * L) * step + momentum * previous : momentum * previous + step;
                Store(w + at, Load<V>(w + at) + change);
                Store(changes + at, change);
            }
        }
    }
}

template <class V, class S>
[[gnu::always_inline]] inline void PackEpoch(TPackTeacher::TPack& p)
{
    constexpr std::size_t L = V::kLanes;
    const S shape(p);
    const TPackView view(p);
    const V identError = Load<V>(p.IdentError.data());
    V one;
    for (std::size_t l = 0; l < L; ++l) {
        SetLane(one, l, 1.0);
    }
    for (std::size_t k = 0; k < p.Patterns; ++k) {
        // A lane parked during the pattern takes its new rates from the next one on.
        const V alpha = Load<V>(p.Alpha.data());
        PackForward<V>(p, shape, view, k, alpha);
        const V error = PackPatternError<V>(shape, view, k);
        PackDeltas<V>(shape, view, k, alpha);
        PackUpdateWeights<V>(shape, view, Load<V>(p.Rate.data()), Load<V>(p.Momentum.data()));
        // Each lane counts as the teaching loop does: its identified patterns, its sum of errors
        // in pattern order, its largest error.
        Store(p.Identified.data(), Load<V>(p.Identified.data()) + Select(error < identError, one, Zero<V>()));
        Store(p.Sum.data(), Load<V>(p.Sum.data()) + error);
        const V largest = Load<V>(p.MaxError.data());
        Store(p.MaxError.data(), k == 0 ? error : Select(error > largest, error, largest));
    }
}

// One epoch of every lane of the pack: two registers of two lanes, or (PackTeacherAvx2.cpp) of
// four.
void PackEpochSse2(TPackTeacher::TPack& p);
#if defined(__x86_64__)
[[gnu::target("avx2")]]
#endif
void PackEpochAvx2(TPackTeacher::TPack& p);

}  // namespace neural::packs
