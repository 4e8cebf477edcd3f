#include "neural/PackTeacher.h"

#include "neural/LaneTeacher.h"
#include "neural/NeuralNetBP.h"
#include "runtime/Exp.h"
#include "runtime/FloatMath.h"
#include "runtime/Lanes.h"

#include <algorithm>
#include <iterator>
#include <type_traits>

namespace neural {

// --- the pack's copy -------------------------------------------------------------------------

// Every value of the networks side by side: element e of lane l at [e * Lanes + l]. Neuron j of
// layer a weighs input i at element Weight[a] + j * (Size[a - 1] + 1) + i, its bias last, as the
// neuron objects hold them. A lane whose network has left is parked: no weights, no rates, zero
// inputs, so it computes harmless numbers until the pack ends.
struct TPackTeacher::TPack {
    std::size_t Lanes = 0;
    std::size_t Layers = 0;
    std::size_t Patterns = 0;
    std::vector<std::size_t> Size, Weight, Unit;
    TVectorFloat Weights, LastChanges, Outputs, Deltas;
    TVectorFloat Alpha, Rate, Momentum;  // a lane each

    // A lane each.
    std::vector<TNeuralNetBP*> Net;  // nullptr: parked
    std::vector<unsigned> CheckedShape;
    std::vector<bool> Loaded;  // the lane holds the network's state, newer than its objects
    // This epoch's patterns in each lane's order: pattern k's input i of lane l at
    // [(k * Size.front() + i) * Lanes + l], its desired outputs likewise (a parked lane's are 0).
    TVectorFloat PatternIn, PatternOut;
    // This epoch's sum of errors, largest error and identified patterns, and an error raised by
    // the lane's transfer function.
    TVectorFloat Sum, MaxError, IdentError, Identified;
    std::vector<std::exception_ptr> Error;

    void Load(std::size_t l);
    void Store(std::size_t l) const;
    void Park(std::size_t l);
    // A lane's neuron j of layer a, through its network's Transfer, one lane at a time: a lane
    // whose Transfer raises leaves the pack with the state it had when it raised.
    void TransferEach(std::size_t a, std::size_t j, const double* sums);
};

void TPackTeacher::TPack::Load(std::size_t l)
{
    const TNeuralNetBP& net = *Net[l];
    for (std::size_t a = 0; a < Layers; ++a) {
        const auto& neurons = net.Layers(static_cast<int>(a)).Neurons;
        const std::size_t rows = a == 0 ? 0 : Size[a - 1] + 1;
        for (std::size_t j = 0; j < Size[a]; ++j) {
            const auto& neuron = static_cast<const TNeuronBP&>(*neurons[j]);
            Outputs[(Unit[a] + j) * Lanes + l] = neuron.Output;
            Deltas[(Unit[a] + j) * Lanes + l] = neuron.Delta;
            for (std::size_t i = 0; i < rows; ++i) {
                Weights[(Weight[a] + j * rows + i) * Lanes + l] = neuron.Weights[i];
                LastChanges[(Weight[a] + j * rows + i) * Lanes + l] = neuron.LastWeightChanges[i];
            }
        }
    }
    Loaded[l] = true;
}

void TPackTeacher::TPack::Store(std::size_t l) const
{
    const TNeuralNetBP& net = *Net[l];
    for (std::size_t a = 0; a < Layers; ++a) {
        const auto& neurons = net.Layers(static_cast<int>(a)).Neurons;
        const std::size_t rows = a == 0 ? 0 : Size[a - 1] + 1;
        for (std::size_t j = 0; j < Size[a]; ++j) {
            auto& neuron = static_cast<TNeuronBP&>(*neurons[j]);
            neuron.Output = Outputs[(Unit[a] + j) * Lanes + l];
            neuron.Delta = Deltas[(Unit[a] + j) * Lanes + l];
            for (std::size_t i = 0; i < rows; ++i) {
                neuron.Weights[i] = Weights[(Weight[a] + j * rows + i) * Lanes + l];
                neuron.LastWeightChanges[i] = LastChanges[(Weight[a] + j * rows + i) * Lanes + l];
            }
        }
    }
}

void TPackTeacher::TPack::Park(std::size_t l)
{
    Net[l] = nullptr;
    Loaded[l] = false;
    for (TVectorFloat* values : {&Weights, &LastChanges, &Outputs, &Deltas}) {
        for (std::size_t e = l; e < values->size(); e += Lanes) {
            (*values)[e] = 0;
        }
    }
    Alpha[l] = 1;
    Rate[l] = 0;
    Momentum[l] = 0;
    for (TVectorFloat* values : {&PatternIn, &PatternOut}) {
        for (std::size_t e = l; e < values->size(); e += Lanes) {
            (*values)[e] = 0;
        }
    }
}

void TPackTeacher::TPack::TransferEach(std::size_t a, std::size_t j, const double* sums)
{
    for (std::size_t l = 0; l < Lanes; ++l) {
        double& out = Outputs[(Unit[a] + j) * Lanes + l];
        if (Net[l] == nullptr) {
            out = 0.5;
            continue;
        }
        try {
            out = Net[l]->Transfer(sums[l]);
        } catch (...) {
            // As alone: the error ends the teaching with the neurons before this one computed.
            Net[l]->TeachIdentified = static_cast<int>(Identified[l]);
            Net[l]->CurrentMaxTeachError = MaxError[l];
            Store(l);
            Error[l] = std::current_exception();
            Park(l);
            out = 0.5;
        }
    }
}

// --- the pass --------------------------------------------------------------------------------

// One epoch of every lane: each operation of the lane pass, in the same order, on the networks'
// lanes instead of the neurons' (see LaneTeacher.cpp for the arithmetic of each phase). No
// lambda takes lanes, for the reason given there.
namespace {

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

// The layers' sizes as the pass reads them: from the pack, or fixed at compile time (the signal
// networks' 4-4-4-1), when every loop unrolls and every index is a constant.
struct TPackShape {
    std::size_t LayerCount;
    const std::size_t *SizeOf, *UnitOf, *WeightOf;

    explicit TPackShape(const TPackTeacher::TPack& p)
        : LayerCount(p.Layers), SizeOf(p.Size.data()), UnitOf(p.Unit.data()), WeightOf(p.Weight.data())
    {
    }
    std::size_t Layers() const { return LayerCount; }
    std::size_t Size(std::size_t a) const { return SizeOf[a]; }
    std::size_t Unit(std::size_t a) const { return UnitOf[a]; }
    std::size_t Weight(std::size_t a) const { return WeightOf[a]; }
};

template <std::size_t... N>
struct TFixedShape {
    static constexpr std::size_t kSize[] = {N...};

    explicit TFixedShape(const TPackTeacher::TPack&) {}
    static constexpr std::size_t Layers() { return sizeof...(N); }
    static constexpr std::size_t Size(std::size_t a) { return kSize[a]; }
    static constexpr std::size_t Unit(std::size_t a)
    {
        std::size_t unit = 0;
        for (std::size_t b = 0; b < a; ++b) {
            unit += kSize[b];
        }
        return unit;
    }
    static constexpr std::size_t Weight(std::size_t a)
    {
        std::size_t weight = 0;
        for (std::size_t b = 1; b < a; ++b) {
            weight += kSize[b] * (kSize[b - 1] + 1);
        }
        return weight;
    }
    static bool Fits(const TPackTeacher::TPack& p)
    {
        return p.Size.size() == sizeof...(N) && std::equal(p.Size.begin(), p.Size.end(), kSize);
    }
};

// The pack's arrays as plain pointers, taken once an epoch: a lane store may write any memory as
// far as the compiler knows, and would otherwise make it fetch every array again.
struct TPackView {
    double *Weights, *LastChanges, *Outputs, *Deltas;
    const double *PatternIn, *PatternOut;

    explicit TPackView(TPackTeacher::TPack& p)
        : Weights(p.Weights.data()), LastChanges(p.LastChanges.data()), Outputs(p.Outputs.data()),
          Deltas(p.Deltas.data()), PatternIn(p.PatternIn.data()), PatternOut(p.PatternOut.data())
    {
    }
};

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
        for (std::size_t j = 0; j < shape.Size(a); ++j) {
            const double* w = f.Weights + (shape.Weight(a) + j * (n + 1)) * L;
            V sum = Zero<V>();
            for (std::size_t i = 0; i < n; ++i) {
                sum += Load<V>(w + i * L) * Load<V>(in + i * L);
            }
            sum += Load<V>(w + n * L);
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

// Returns the pattern's error of every lane.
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
        const std::size_t rows = shape.Size(a) + 1;
        const double* w = f.Weights + shape.Weight(a + 1) * L;
        const double* nextDelta = f.Deltas + shape.Unit(a + 1) * L;
        for (std::size_t i = 0; i < shape.Size(a); ++i) {
            V s = Zero<V>();
            for (std::size_t m = 0; m < next; ++m) {
                s = Load<V>(w + (m * rows + i) * L) * Load<V>(nextDelta + m * L) + s;
            }
            const V y = Load<V>(f.Outputs + (shape.Unit(a) + i) * L);
            Store(f.Deltas + (shape.Unit(a) + i) * L, Derivative(alpha, y) * s);
        }
    }
}

template <class V, class S>
[[gnu::always_inline]] inline void PackUpdateWeights(const S& shape, const TPackView& f, V rate, V momentum)
{
    constexpr std::size_t L = V::kLanes;
    for (std::size_t a = 1; a < shape.Layers(); ++a) {
        const std::size_t n = shape.Size(a - 1);
        const double* in = f.Outputs + shape.Unit(a - 1) * L;
        for (std::size_t j = 0; j < shape.Size(a); ++j) {
            const V step = -rate * Load<V>(f.Deltas + (shape.Unit(a) + j) * L);
            double* w = f.Weights + (shape.Weight(a) + j * (n + 1)) * L;
            double* changes = f.LastChanges + (shape.Weight(a) + j * (n + 1)) * L;
            for (std::size_t i = 0; i <= n; ++i) {
                const V previous = Load<V>(changes + i * L);
                const V change = i < n ? Load<V>(in + i * L) * step + momentum * previous : momentum * previous + step;
                Store(w + i * L, Load<V>(w + i * L) + change);
                Store(changes + i * L, change);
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

using TSignalShape = TFixedShape<4, 4, 4, 1>;

template <class V>
[[gnu::always_inline]] inline void PackEpochOfShape(TPackTeacher::TPack& p)
{
    if (TSignalShape::Fits(p)) {
        PackEpoch<V, TSignalShape>(p);
    } else {
        PackEpoch<V, TPackShape>(p);
    }
}

void PackEpochSse2(TPackTeacher::TPack& p) { PackEpochOfShape<TWide<rt::Lanes2, 2>>(p); }

#if defined(__x86_64__)
// Built for AVX2 as the lane pass is, and for the same reasons flattened and without fused
// multiply-add.
[[gnu::target("avx2"), gnu::flatten]] void PackEpochAvx2(TPackTeacher::TPack& p)
{
    PackEpochOfShape<TWide<rt::Lanes4, 2>>(p);
}
#else
void PackEpochAvx2(TPackTeacher::TPack& p) { PackEpochSse2(p); }
#endif

}  // namespace

// --- the teacher -----------------------------------------------------------------------------

std::size_t TPackTeacher::Width(TProcessor processor) { return RunsAvx2(processor) ? 8 : 4; }

void TPackTeacher::Begin(TNeuralNetBP& net) { net.BeginTeach(); }
void TPackTeacher::Shuffle(TNeuralNetBP& net) { net.ShufflePatterns(); }
bool TPackTeacher::LooksAtNeurons(const TNeuralNetBP& net) { return net.EpochLooksAtNeurons(); }
unsigned TPackTeacher::ShapeVersion(const TNeuralNetBP& net) { return net.ShapeVersion_; }

void TPackTeacher::FinishAlone(TNeuralNetBP& net, unsigned checkedShape, TProcessor processor)
{
    TLaneTeacher teacher(net, processor);
    net.TeachEpochs(teacher, checkedShape);
}

namespace {

std::vector<std::size_t> LayerSizes(const TNeuralNetBP& net)
{
    std::vector<std::size_t> sizes;
    sizes.reserve(static_cast<std::size_t>(net.LayersCount()));
    for (int a = 0; a < net.LayersCount(); ++a) {
        sizes.push_back(net.Layers(a).Neurons.size());
    }
    return sizes;
}

}  // namespace

std::vector<std::exception_ptr> TPackTeacher::Teach(const std::vector<TNeuralNetBP*>& nets, TProcessor processor)
{
    std::vector<std::exception_ptr> errors(nets.size());
    const auto guarded = [&](std::size_t k, auto body) {
        try {
            body(*nets[k]);
        } catch (...) {
            errors[k] = std::current_exception();
        }
    };
    // Begun as Teach begins; the pack takes those of the first one's
    // shape, the others go on alone.
    std::vector<std::size_t> packed;
    for (std::size_t k = 0; k < nets.size(); ++k) {
        bool begun = false;
        guarded(k, [&](TNeuralNetBP& net) {
            Begin(net);
            begun = true;
        });
        if (!begun) {
            continue;
        }
        const TNeuralNetBP& net = *nets[k];
        const bool fits = net.KeepsLogisticTransfer() && net.LayersCount() >= 2 &&
                          (packed.empty() || (LayerSizes(net) == LayerSizes(*nets[packed.front()]) &&
                                              net.PatternCount() == nets[packed.front()]->PatternCount()));
        if (fits) {
            packed.push_back(k);
        } else {
            guarded(k, [processor](TNeuralNetBP& alone) { FinishAlone(alone, ShapeVersion(alone), processor); });
        }
    }
    const std::size_t width = Width(processor);
    for (std::size_t first = 0; first < packed.size(); first += width) {
        TPack p;
        p.Lanes = width;
        p.Size = LayerSizes(*nets[packed[first]]);
        p.Layers = p.Size.size();
        p.Patterns = static_cast<std::size_t>(nets[packed[first]]->PatternCount());
        p.Weight.assign(p.Layers + 1, 0);
        p.Unit.assign(p.Layers + 1, 0);
        for (std::size_t a = 0; a < p.Layers; ++a) {
            p.Unit[a + 1] = p.Unit[a] + p.Size[a];
            p.Weight[a + 1] = p.Weight[a] + (a == 0 ? 0 : p.Size[a] * (p.Size[a - 1] + 1));
        }
        p.Weights.assign(p.Weight[p.Layers] * width, 0.0);
        p.LastChanges.assign(p.Weights.size(), 0.0);
        p.Outputs.assign(p.Unit[p.Layers] * width, 0.0);
        p.Deltas.assign(p.Outputs.size(), 0.0);
        for (TVectorFloat* perLane :
             {&p.Alpha, &p.Rate, &p.Momentum, &p.Sum, &p.MaxError, &p.IdentError, &p.Identified}) {
            perLane->assign(width, 0.0);
        }
        p.PatternIn.assign(p.Patterns * p.Size.front() * width, 0.0);
        p.PatternOut.assign(p.Patterns * p.Size.back() * width, 0.0);
        p.Net.assign(width, nullptr);
        p.CheckedShape.assign(width, 0);
        p.Loaded.assign(width, false);
        p.Error.assign(width, nullptr);
        std::vector<std::size_t> index(width, 0);  // of each lane's network in `nets`
        for (std::size_t l = 0; l < width; ++l) {
            if (first + l < packed.size()) {
                index[l] = packed[first + l];
                p.Net[l] = nets[index[l]];
                p.CheckedShape[l] = ShapeVersion(*p.Net[l]);
                p.Load(l);
            } else {
                p.Park(l);
            }
        }
        // Each lane's network leaves with the state its own Teach would leave it in, and raises
        // what it would raise.
        const auto leave = [&](std::size_t l, const std::exception_ptr& error) {
            // A lane whose network was rebuilt since it was loaded holds a network that is gone.
            if (p.Loaded[l] && ShapeVersion(*p.Net[l]) == p.CheckedShape[l]) {
                p.Store(l);
            }
            if (error) {
                errors[index[l]] = error;
            }
            p.Park(l);
        };
        for (;;) {
            bool any = false;
            for (std::size_t l = 0; l < width; ++l) {
                TNeuralNetBP* net = p.Net[l];
                if (net == nullptr) {
                    continue;
                }
                try {
                    if (net->CurrentEpoch > net->EpochCount()) {
                        leave(l, nullptr);
                        net->DoOnAfterTeach();
                        continue;
                    }
                    if (ShapeVersion(*net) != p.CheckedShape[l]) {
                        // An epoch handler rebuilt something: the rest alone, from the objects,
                        // as Teach takes it up again.
                        const unsigned checked = p.CheckedShape[l];
                        p.Loaded[l] = false;
                        leave(l, nullptr);
                        FinishAlone(*net, checked, processor);
                        continue;
                    }
                    if (!p.Loaded[l]) {
                        p.Load(l);
                    }
                    // Read every epoch, as teaching alone does: a handler may change them.
                    p.Alpha[l] = net->Alpha();
                    p.Rate[l] = net->TeachRate();
                    p.Momentum[l] = net->Momentum();
                    p.IdentError[l] = net->IdentError;
                    net->CurrentMaxTeachError = 0;
                    net->TeachIdentified = 0;
                    Shuffle(*net);
                } catch (...) {
                    leave(l, std::current_exception());
                    continue;
                }
                const std::size_t in = p.Size.front();
                const std::size_t out = p.Size.back();
                for (std::size_t k = 0; k < p.Patterns; ++k) {
                    const auto row = static_cast<std::size_t>(net->PatternOrder[k]);
                    for (std::size_t i = 0; i < in; ++i) {
                        p.PatternIn[(k * in + i) * width + l] = net->InputPatterns()[row][i];
                    }
                    for (std::size_t i = 0; i < out; ++i) {
                        p.PatternOut[(k * out + i) * width + l] = net->OutputPatterns()[row][i];
                    }
                }
                p.Sum[l] = 0;
                p.MaxError[l] = 0;
                p.Identified[l] = 0;
                any = true;
            }
            if (!any) {
                break;
            }
            if (width == 8) {
                PackEpochAvx2(p);
            } else {
                PackEpochSse2(p);
            }
            for (std::size_t l = 0; l < width; ++l) {
                if (p.Error[l]) {
                    errors[index[l]] = p.Error[l];
                    p.Error[l] = nullptr;
                }
                TNeuralNetBP* net = p.Net[l];
                if (net == nullptr) {
                    continue;
                }
                try {
                    net->TeachIdentified = static_cast<int>(p.Identified[l]);
                    net->CurrentMaxTeachError = p.MaxError[l];
                    net->SetDesiredFromPattern(net->PatternOrder[p.Patterns - 1]);
                    net->CurrentMidTeachError = rt::CheckedDiv(p.Sum[l], static_cast<double>(p.Patterns));
                    if (LooksAtNeurons(*net)) {
                        p.Store(l);
                        p.Loaded[l] = false;
                    }
                    if (net->TestCount() > 0) {
                        net->Test();
                    }
                    net->DoOnEpochPassed();
                    if (net->StopTeach) {
                        net->TeachStopped = true;
                        leave(l, nullptr);
                        continue;
                    }
                    ++net->CurrentEpoch;
                } catch (...) {
                    leave(l, std::current_exception());
                }
            }
        }
    }
    return errors;
}

}  // namespace neural
