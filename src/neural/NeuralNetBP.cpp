/*
 * Implements the back-propagation network: Init builds the layers from the NeuronsInLayer entries,
 * Compute and Test run forward passes, and Teach checks the shape before handing the epochs to
 * TEpochLoop with a TLaneTeacher. For one pattern the passes run in this order:
 * SetInputsFromPattern, Propagate, SetDesiredFromPattern, ComputeDeltas, then AdjustWeights.
 * ComputeDeltas reads the outputs Propagate left and the Desired vector, and AdjustWeights reads
 * those deltas. The passes share layerInputs_ as scratch space and skip their own checks while
 * shapeTrusted_ is set.
 */
#include "neural/NeuralNetBP.h"

#include "neural/EpochLoop.h"
#include "neural/LaneTeacher.h"
#include "runtime/Convert.h"
#include "runtime/FloatMath.h"
#include "runtime/Random.h"

#include <cmath>
#include <numeric>
#include <typeinfo>

namespace neural {

TNeuralNetBP::TNeuralNetBP(rt::TComponent* owner) : TNeuralNet(owner)
{
    // ResetDefaults runs after Construct, so the test and pattern matrices are sized against the
    // layers Init has just built.
    Construct();
    ResetDefaults();
}

TNeuralNetBP::TNeuralNetBP(rt::TComponent* owner, NoDefaults) : TNeuralNet(owner) { Construct(); }

void TNeuralNetBP::Construct()
{
    // The first entry is added before the OnChange hook is set; the network is then built once by
    // the direct NeuronsInLayerChange call below.
    AddLayer(0);
    NeuronsInLayer_.OnChange = [this](rt::TStringList&) { NeuronsInLayerChange(); };
    AutoInit = true;
    StopTeach = false;
    TeachStopped = false;
    NeuronsInLayerChange();
}

// The handler captures this, so it is cleared to keep any later list change from calling into a
// network that is being destroyed.
TNeuralNetBP::~TNeuralNetBP() { NeuronsInLayer_.OnChange = nullptr; }

// --- properties ------------------------------------------------------------------------------

void TNeuralNetBP::SetAlpha(double value) { Alpha_ = value >= 0.01 && value <= 10 ? value : 1.0; }

// Any count below 1 becomes 1.
void TNeuralNetBP::SetEpochCount(int value) { EpochCount_ = value >= 1 ? value : 1; }

// A value outside [0, 1] falls back to 0.9 rather than being clamped, so 1.2 becomes 0.9.
void TNeuralNetBP::SetMomentum(double value) { Momentum_ = value >= 0 && value <= 1 ? value : 0.9; }

// Zero or anything above 1 falls back to 0.1; for example 0 gives 0.1 and 1.5 gives 0.1.
void TNeuralNetBP::SetTeachRate(double value) { TeachRate_ = value > 0 && value <= 1 ? value : 0.1; }

void TNeuralNetBP::ResetDefaults()
{
    SetAlpha(1);
    ContinueTeach = false;
    Epoch = true;
    SetEpochCount(10000);
    SetMomentum(0.9);
    SetTeachRate(0.1);
    ResizeInputPatterns();
    ResizeOutputPatterns();
}

// --- layers ----------------------------------------------------------------------------------

void TNeuralNetBP::NeuronsInLayerChange()
{
    // With AutoInit off, edits to NeuronsInLayer are only stored until Init is called.
    if (AutoInit) {
        Init();
    }
}

// The count is stored as text in NeuronsInLayer; Init parses it back when it builds the layers.
void TNeuralNetBP::AddLayer(int neuronCount)
{
    if (neuronCount < 0) {
        throw ENeuronCountError(msg::NeuronCount);
    }
    NeuronsInLayer_.Add(rt::IntToStr(neuronCount));
}

void TNeuralNetBP::DeleteLayer(int index)
{
    if (index < 0 || index >= NeuronsInLayer_.Count()) {
        throw rt::ERangeError(rt::FormatMessage(msg::LayerIndex, index));
    }
    NeuronsInLayer_.Delete(index);
}

void TNeuralNetBP::ResetLayers()
{
    FreeLayers();
    NeuronsInLayer_.Clear();
}

// With no entries, nothing is rebuilt and the old layers stay, but both init events still fire.
void TNeuralNetBP::Init()
{
    DoOnBeforeInit();
    const int count = NeuronsInLayer_.Count();
    if (count > 0) {
        // Every entry is read before anything is replaced, so a bad entry leaves the old network
        // whole instead of a half-built one with missing layers.
        TVectorInt sizes(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
            sizes[static_cast<std::size_t>(i)] = rt::StrToInt(NeuronsInLayer_[i]);
            if (sizes[static_cast<std::size_t>(i)] < 0) {
                throw ENeuronCountError(msg::NeuronCount);
            }
        }
        // Layer 0 gets neurons without weights. Every later neuron gets one weight per neuron of
        // the layer before, plus a bias weight at the end; for sizes 4, 3, 1 that is 5 weights per
        // neuron in layer 1 and 4 in layer 2.
        SetLayersCount(count);
        Layers_[0] = std::make_unique<TLayerBP>(0, sizes[0]);
        for (int i = 1; i < count; ++i) {
            Layers_[static_cast<std::size_t>(i)] = std::make_unique<TLayerBP>(i, sizes[static_cast<std::size_t>(i)]);
            const int weights = sizes[static_cast<std::size_t>(i) - 1] + 1;
            auto& layer = static_cast<TLayerBP&>(*Layers_[static_cast<std::size_t>(i)]);
            for (int j = 0; j < layer.NeuronsCount(); ++j) {
                TNeuronBP& neuron = layer.NeuronBP(j);
                neuron.SetWeightsCount(weights);
                neuron.SetLastWeightChangesCount(weights);
                // The lambdas call the virtual Transfer and Derivative through this, so a
                // subclass's overrides reach every neuron.
                neuron.TransferFunc = [this](double x) { return Transfer(x); };
                neuron.DerivativeFunc = [this](double y) { return Derivative(y); };
                // The hook first zeroes the neuron's LastWeightChanges, so momentum starts from
                // nothing.
                DoOnAfterNeuronCreated(i, j);
            }
        }
        Desired.assign(static_cast<std::size_t>(OutputNeuronsCount()), 0.0);
        // Counts shape changes; Teach passes the current value to TEpochLoop, which can then tell
        // when the layers were rebuilt.
        ++ShapeVersion_;
    }
    DoOnAfterInit();
}

TLayerBP& TNeuralNetBP::LayerBP(int index) const
{
    // Throws EInvalidCast when the layer is a plain TLayer rather than a TLayerBP.
    auto* layer = dynamic_cast<TLayerBP*>(&Layers(index));
    if (layer == nullptr) {
        throw rt::EInvalidCast();
    }
    return *layer;
}

// --- patterns --------------------------------------------------------------------------------

void TNeuralNetBP::SetPatternCount(int value) { TNeuralNet::SetPatternCount(value); }

void TNeuralNetBP::SetTestCount(int count)
{
    // A negative count becomes 0. Each row is reset to zeros at the current input and output
    // widths, so earlier test values are lost.
    TestCount_ = count < 0 ? 0 : count;
    TestInputs_.assign(static_cast<std::size_t>(TestCount_),
                       TVectorFloat(static_cast<std::size_t>(InputNeuronsCount()), 0.0));
    TestOutputs_.assign(static_cast<std::size_t>(TestCount_),
                        TVectorFloat(static_cast<std::size_t>(OutputNeuronsCount()), 0.0));
    ++ShapeVersion_;
}

double TNeuralNetBP::GetTestInput(int row, int col) const { return PatternCell(TestInputs_, row, col); }
void TNeuralNetBP::SetTestInput(int row, int col, double value) { PatternCell(TestInputs_, row, col) = value; }
double TNeuralNetBP::GetTestOutput(int row, int col) const { return PatternCell(TestOutputs_, row, col); }
void TNeuralNetBP::SetTestOutput(int row, int col, double value) { PatternCell(TestOutputs_, row, col) = value; }

double TNeuralNetBP::GetDesired(int index) const
{
    if (index < 0 || index >= static_cast<int>(Desired.size())) {
        throw rt::ERangeError(rt::FormatMessage(msg::NeuronIndex, index));
    }
    return Desired[static_cast<std::size_t>(index)];
}

void TNeuralNetBP::SetDesired(int index, double value)
{
    if (index < 0 || index >= static_cast<int>(Desired.size())) {
        throw rt::ERangeError(rt::FormatMessage(msg::NeuronIndex, index));
    }
    Desired[static_cast<std::size_t>(index)] = value;
}

void TNeuralNetBP::SetInputsFromPattern(int row)
{
    // The row and width checks run only outside a trusted teaching epoch; the copy below relies on
    // them.
    if (!ShapeTrusted()) {
        CheckPatternRow(InputPatterns_, row, true);
    }
    const TVectorFloat& pattern = InputPatterns_[static_cast<std::size_t>(row)];
    TLayer& input = *Layers_.front();
    for (std::size_t i = 0; i < input.Neurons.size(); ++i) {
        input.Neurons[i]->Output = pattern[i];
    }
}

void TNeuralNetBP::SetDesiredFromPattern(int row)
{
    if (!ShapeTrusted()) {
        CheckPatternRow(OutputPatterns_, row, false);
    }
    const TVectorFloat& pattern = OutputPatterns_[static_cast<std::size_t>(row)];
    for (std::size_t i = 0; i < Desired.size(); ++i) {
        Desired[i] = pattern[i];
    }
}

// --- checks ----------------------------------------------------------------------------------

// The per-pattern passes further down walk the layers without checks of their own. Outside
// teaching they run these first; Teach runs them before its first epoch and again only when an
// event handler changed the layers or the pattern matrices.

bool TNeuralNetBP::CheckBackPropagationLayers(bool raise) const
{
    // Either throws the exact type it is given or returns false, so one walk serves both the
    // raising and the testing callers.
    const auto fail = [raise](const auto& error) {
        if (raise) {
            throw error;
        }
        return false;
    };
    for (std::size_t a = 0; a < Layers_.size(); ++a) {
        const TLayer* layer = Layers_[a].get();
        if (layer == nullptr) {
            return fail(rt::ERangeError(rt::FormatMessage(msg::LayerIndex, static_cast<long long>(a))));
        }
        if (dynamic_cast<const TLayerBP*>(layer) == nullptr) {
            return fail(rt::EInvalidCast(msg::PlainNeurons));
        }
        // A neuron of layer a >= 1 weighs every output of the layer before, then the bias.
        const std::size_t inputs = a == 0 ? 0 : Layers_[a - 1]->Neurons.size();
        for (std::size_t j = 0; j < layer->Neurons.size(); ++j) {
            const TNeuron* neuron = layer->Neurons[j].get();
            if (neuron == nullptr) {
                return fail(rt::ERangeError(rt::FormatMessage(msg::NeuronIndex, static_cast<long long>(j))));
            }
            const auto* bp = dynamic_cast<const TNeuronBP*>(neuron);
            if (bp == nullptr) {
                return fail(rt::EInvalidCast(msg::PlainNeurons));
            }
            // The weight vector and LastWeightChanges must both reach the bias index; with 4
            // neurons in the layer before, each needs at least 5 entries.
            if (a > 0 && (bp->Weights.size() <= inputs || bp->LastWeightChanges.size() <= inputs)) {
                return fail(rt::ERangeError(rt::FormatMessage(msg::WeightIndex, static_cast<long long>(inputs))));
            }
        }
    }
    return true;
}

void TNeuralNetBP::CheckPatternRow(const TMatrixFloat& rows, int row, bool inputs) const
{
    if (row < 0 || row >= static_cast<int>(rows.size())) {
        throw rt::ERangeError(rt::FormatMessage(msg::PatternIndex, row));
    }
    // Inputs go to the input layer's neurons, desired outputs into Desired.
    const std::size_t width = inputs ? CheckedLayer(0).Neurons.size() : Desired.size();
    if (rows[static_cast<std::size_t>(row)].size() != width) {
        throw EInOutDimensionError(inputs ? msg::InputVectorDimension : msg::OutputVectorDimension);
    }
}

// Goes through Layers(index) and Neuron(j) only for the checks those accessors make; each neuron
// reference is discarded.
const TLayer& TNeuralNetBP::CheckedLayer(int index) const
{
    const TLayer& layer = Layers(index);
    for (int j = 0; j < layer.NeuronsCount(); ++j) {
        layer.Neuron(j);
    }
    return layer;
}

void TNeuralNetBP::CheckDesiredWidth() const
{
    if (Layers_.empty()) {
        throw rt::ERangeError(rt::FormatMessage(msg::LayerIndex, 0));
    }
    if (Desired.size() != CheckedLayer(LayersCount() - 1).Neurons.size()) {
        throw EInOutDimensionError(msg::OutputVectorDimension);
    }
}

namespace {
void CheckWidths(const TMatrixFloat& rows, int count, int width, const char* message)
{
    // The row count must equal count exactly, and the error reports the actual number of rows.
    if (static_cast<int>(rows.size()) != count) {
        throw rt::ERangeError(rt::FormatMessage(msg::PatternIndex, static_cast<long long>(rows.size())));
    }
    for (const TVectorFloat& row : rows) {
        if (static_cast<int>(row.size()) != width) {
            throw EInOutDimensionError(message);
        }
    }
}
}  // namespace

void TNeuralNetBP::CheckTestPatterns() const
{
    CheckWidths(TestInputs_, TestCount_, InputNeuronsCount(), msg::InputVectorDimension);
    CheckWidths(TestOutputs_, TestCount_, OutputNeuronsCount(), msg::OutputVectorDimension);
}

void TNeuralNetBP::CheckTeachable() const
{
    // Checks run in this order: patterns exist, layers exist, every neuron is a back-propagation
    // neuron with enough weights, then the pattern shapes. Test patterns are checked only when
    // there are some.
    if (PatternCount_ <= 0) {
        throw rt::Exception(msg::NoPatterns);
    }
    if (Layers_.empty()) {
        throw rt::ERangeError(rt::FormatMessage(msg::LayerIndex, 0));
    }
    CheckBackPropagationLayers(true);
    CheckWidths(InputPatterns_, PatternCount_, InputNeuronsCount(), msg::InputVectorDimension);
    CheckWidths(OutputPatterns_, PatternCount_, OutputNeuronsCount(), msg::OutputVectorDimension);
    if (TestCount_ > 0) {
        CheckTestPatterns();
    }
}

// --- computation -----------------------------------------------------------------------------

double TNeuralNetBP::Transfer(double x) const { return 1.0 / (1.0 + rt::CheckedExp(-Alpha_ * x)); }

// Takes the neuron's output rather than its sum: for y = 0.5 and Alpha 1 it gives 0.25.
double TNeuralNetBP::Derivative(double y) const { return Alpha_ * y * (1.0 - y); }

double TNeuralNetBP::GetOutput(int index) { return Layers(LayersCount() - 1).Neuron(index).Output; }

// The three passes below serve Compute, Test and callers that step by hand; Teach takes the same
// steps on the lane teacher's flat copy. On the TLayerBP of TNeuronBP that Init builds they walk the neurons
// directly, with no allocation and no virtual call per neuron.

namespace {

// Weighted sum in input order plus the bias weight. The width of the calculation window's layers
// (4) gets a fully unrolled copy; the order of the additions is the same either way.
template <std::size_t N>
inline double WeightedSum(const double* __restrict w, const double* __restrict in, std::size_t n)
{
    // The bias weight sits right after the N or n input weights, with an implied input of 1.
    double sum = 0;
    if constexpr (N > 0) {
        for (std::size_t i = 0; i < N; ++i) {
            sum += w[i] * in[i];
        }
        return sum + w[N];
    } else {
        for (std::size_t i = 0; i < n; ++i) {
            sum += w[i] * in[i];
        }
        return sum + w[n];
    }
}

template <std::size_t N>
inline void UpdateWeights(double* __restrict w, double* __restrict last, const double* __restrict in, std::size_t n,
                          double step, double momentum)
{
    const std::size_t count = N > 0 ? N : n;
    for (std::size_t j = 0; j < count; ++j) {
        // For example step -0.02, momentum 0.9, last change 0.01 and input 0.5 give -0.01 + 0.009
        // = -0.001. That becomes both the weight change and the next last change.
        const double change = in[j] * step + momentum * last[j];
        w[j] += change;
        last[j] = change;
    }
    // The bias input is 1, so its change is the step plus its own momentum term.
    const double change = momentum * last[count] + step;
    w[count] += change;
    last[count] = change;
}

}  // namespace

void TNeuralNetBP::Propagate()
{
    // Outside teaching, any layer or neuron that fails the back-propagation check sends the whole
    // pass to PropagateByNeuron.
    if (!ShapeTrusted() && !CheckBackPropagationLayers(false)) {
        PropagateByNeuron();
        return;
    }
    const std::size_t layers = Layers_.size();
    for (std::size_t a = 1; a < layers; ++a) {
        const auto& previous = Layers_[a - 1]->Neurons;
        const std::size_t n = previous.size();
        // The outputs of the layer before are gathered into one contiguous array, so WeightedSum
        // reads plain doubles.
        layerInputs_.resize(n);
        for (std::size_t i = 0; i < n; ++i) {
            layerInputs_[i] = previous[i]->Output;
        }
        const double* in = layerInputs_.data();
        for (auto& neuron : Layers_[a]->Neurons) {
            const double* w = neuron->Weights.data();
            // Layers fed by exactly 4 neurons take the unrolled sum; every other width takes the
            // loop, which adds in the same order.
            neuron->Output = Transfer(n == 4 ? WeightedSum<4>(w, in, n) : WeightedSum<0>(w, in, n));
        }
    }
}

// Plain layers, or anything the fast pass cannot take: every neuron's own CalcOutput, whose
// checks raise the index errors.
void TNeuralNetBP::PropagateByNeuron()
{
    // Allocates its own input vector on each call, unlike the fast pass.
    TVectorFloat inputs;
    for (int a = 1; a < LayersCount(); ++a) {
        const TLayer& previous = Layers(a - 1);
        TLayer& layer = Layers(a);
        inputs.resize(previous.Neurons.size());
        for (int i = 0; i < previous.NeuronsCount(); ++i) {
            inputs[static_cast<std::size_t>(i)] = previous.Neuron(i).Output;
        }
        for (int j = 0; j < layer.NeuronsCount(); ++j) {
            layer.Neuron(j).CalcOutput(inputs);
        }
    }
}

double TNeuralNetBP::PatternError() const
{
    if (!ShapeTrusted()) {
        CheckDesiredWidth();
    }
    const auto& outputs = Layers_.back()->Neurons;
    double sum = 0;
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        const double e = outputs[i]->Output - Desired[i];
        sum += e * e;
    }
    return 0.5 * sum;
}

void TNeuralNetBP::ComputeDeltas()
{
    if (!ShapeTrusted()) {
        CheckBackPropagationLayers(true);
        CheckDesiredWidth();
    }
    const std::size_t last = Layers_.size() - 1;
    {
        const auto& outputs = Layers_[last]->Neurons;
        for (std::size_t i = 0; i < outputs.size(); ++i) {
            auto& neuron = static_cast<TNeuronBP&>(*outputs[i]);
            // An output neuron's delta is its error scaled by the derivative at its output.
            neuron.Delta = (neuron.Output - Desired[i]) * Derivative(neuron.Output);
        }
    }
    // Walks from the last hidden layer down to layer 1; the input layer gets no delta. With two
    // layers (last = 1) the loop does not run.
    for (std::size_t a = last; a-- > 1;) {
        const auto& layer = Layers_[a]->Neurons;
        const auto& next = Layers_[a + 1]->Neurons;
        for (std::size_t i = 0; i < layer.size(); ++i) {
            double s = 0;
            for (const auto& k : next) {
                // Weights[i] of a neuron in the next layer is its weight on neuron i here, so each
                // hidden delta gathers the deltas it fed into. This reads the next layer's
                // weights, so ComputeDeltas must run before AdjustWeights changes them.
                s = k->Weights[i] * static_cast<const TNeuronBP&>(*k).Delta + s;
            }
            auto& neuron = static_cast<TNeuronBP&>(*layer[i]);
            neuron.Delta = Derivative(neuron.Output) * s;
        }
    }
}

// Reads the outputs of the previous forward pass, so no Propagate may run between ComputeDeltas
// and this pass.
void TNeuralNetBP::AdjustWeights()
{
    if (!ShapeTrusted()) {
        CheckBackPropagationLayers(true);
    }
    const std::size_t layers = Layers_.size();
    const double rate = TeachRate_;
    const double momentum = Momentum_;
    for (std::size_t a = 1; a < layers; ++a) {
        const auto& previous = Layers_[a - 1]->Neurons;
        const std::size_t n = previous.size();
        layerInputs_.resize(n);
        for (std::size_t j = 0; j < n; ++j) {
            layerInputs_[j] = previous[j]->Output;
        }
        const double* __restrict in = layerInputs_.data();
        for (auto& base : Layers_[a]->Neurons) {
            auto& neuron = static_cast<TNeuronBP&>(*base);
            double* __restrict w = neuron.Weights.data();
            double* __restrict last = neuron.LastWeightChanges.data();
            // Gradient descent: the step has the opposite sign of the delta, scaled by the rate.
            const double step = -rate * neuron.Delta;
            if (n == 4) {
                UpdateWeights<4>(w, last, in, n, step, momentum);
            } else {
                UpdateWeights<0>(w, last, in, n, step, momentum);
            }
        }
    }
}

void TNeuralNetBP::Compute(const TVectorFloat& input)
{
    // The width is checked before the layer check, so a mismatched input raises an error even on a
    // network without layers.
    if (static_cast<int>(input.size()) != InputNeuronsCount()) {
        throw EInOutDimensionError(msg::InputNeuronsCount);
    }
    if (Layers_.empty()) {
        return;
    }
    TLayer& first = Layers(0);
    for (std::size_t i = 0; i < input.size(); ++i) {
        first.Neuron(static_cast<int>(i)).Output = input[i];
    }
    Propagate();
}

void TNeuralNetBP::Test()
{
    if (Layers_.empty()) {
        throw rt::ERangeError(rt::FormatMessage(msg::LayerIndex, 0));
    }
    if (TestCount_ <= 0) {
        throw rt::Exception(msg::NoTestPatterns);
    }
    if (!ShapeTrusted()) {
        CheckTestPatterns();
        CheckedLayer(LayersCount() - 1);
    }
    // A row counts as identified when its half squared error is below IdentError.
    TestIdentified = 0;
    double sum = 0;
    CurrentMaxTestError = 0;
    const auto& outputs = Layers_.back()->Neurons;
    for (int r = 0; r < TestCount_; ++r) {
        Compute(TestInputs_[static_cast<std::size_t>(r)]);
        const TVectorFloat& wanted = TestOutputs_[static_cast<std::size_t>(r)];
        double squares = 0;
        for (std::size_t i = 0; i < outputs.size(); ++i) {
            const double e = outputs[i]->Output - wanted[i];
            squares += e * e;
        }
        const double e = 0.5 * squares;
        if (e < IdentError) {
            ++TestIdentified;
        }
        sum += e;
        // The first row sets the maximum outright, so the maximum never carries over from an
        // earlier run.
        if (r == 0 || e > CurrentMaxTestError) {
            CurrentMaxTestError = e;
        }
    }
    // The mean is taken over TestCount_ rows; the count is positive here because of the check
    // above.
    CurrentMidTestError = rt::CheckedDiv(sum, TestCount_);
}

// --- teaching --------------------------------------------------------------------------------

void TNeuralNetBP::InitWeights()
{
    // Reseeds before drawing, so unless the caller fixes the seed source, each call gives
    // different starting weights.
    Random.Randomize();
    for (int a = 1; a < LayersCount(); ++a) {
        TLayer& layer = Layers(a);
        for (int j = 0; j < layer.NeuronsCount(); ++j) {
            layer.Neuron(j).RandomWeights(Random);
        }
    }
}

void TNeuralNetBP::Shake()
{
    Random.Randomize();
    for (int a = 1; a < LayersCount(); ++a) {
        TLayer& layer = Layers(a);
        for (int j = 0; j < layer.NeuronsCount(); ++j) {
            for (double& w : layer.Neuron(j).Weights) {
                // Every weight, bias included, is moved by NextDouble() × 0.1 − 0.05.
                w = w + Random.NextDouble() * 0.1 - 0.05;
            }
        }
    }
}

// Fisher-Yates: the same uniform distribution over orders as drawing until an unused index turns
// up, at a fraction of the draws.
void TNeuralNetBP::ShufflePatterns()
{
    // The order starts again from 0..n-1 each time, so no shuffle depends on the one before; with
    // 0 or 1 patterns, no swap happens.
    std::iota(PatternOrder.begin(), PatternOrder.end(), 0);
    for (std::size_t i = PatternOrder.size(); i > 1; --i) {
        const auto j = static_cast<std::size_t>(Random.NextInt(static_cast<std::int32_t>(i)));
        std::swap(PatternOrder[i - 1], PatternOrder[j]);
    }
}

// Matches only the exact type, so every subclass reports false unless it overrides this.
bool TNeuralNetBP::KeepsLogisticTransfer() const { return typeid(*this) == typeid(TNeuralNetBP); }

void TNeuralNetBP::BeginTeach()
{
    // The event fires before the checks, so its handler can still fill in patterns or change the
    // layers.
    DoOnBeforeTeach();
    CheckTeachable();
    // When ContinueTeach is set, both the weights and CurrentEpoch carry on from the last
    // teaching.
    if (!ContinueTeach) {
        InitWeights();
        CurrentEpoch = 1;
    }
    Random.Randomize();
    // PatternOrder is sized here and filled by ShufflePatterns, and Desired is cleared to the
    // output width.
    PatternOrder.assign(static_cast<std::size_t>(PatternCount_), 0);
    Desired.assign(static_cast<std::size_t>(OutputNeuronsCount()), 0.0);
    TeachStopped = false;
}

void TNeuralNetBP::Teach()
{
    BeginTeach();
    TLaneTeacher teacher(Processor);
    // Run takes a list of networks with their shape versions and returns one exception slot per
    // network; the front slot belongs to this network.
    const std::exception_ptr error = TEpochLoop::Run(teacher, {this}, {ShapeVersion_}, Processor).front();
    if (error) {
        // The error is rethrown only after the loop has returned.
        std::rethrow_exception(error);
    }
}

// True when test patterns must be run at the end of an epoch, or when an epoch handler is set that
// sees the neurons.
bool TNeuralNetBP::EpochLooksAtNeurons() const { return TestCount_ > 0 || (OnEpochPassed && EpochHandlerSeesNeurons); }

// --- events ----------------------------------------------------------------------------------

void TNeuralNetBP::DoOnAfterInit()
{
    if (OnAfterInit) {
        OnAfterInit(*this);
    }
}

void TNeuralNetBP::DoOnAfterNeuronCreated(int layerIndex, int neuronIndex)
{
    TNeuronBP& neuron = LayerBP(layerIndex).NeuronBP(neuronIndex);
    std::fill(neuron.LastWeightChanges.begin(), neuron.LastWeightChanges.end(), 0.0);
    if (OnAfterNeuronCreated) {
        OnAfterNeuronCreated(*this);
    }
}

void TNeuralNetBP::DoOnAfterTeach()
{
    if (OnAfterTeach) {
        OnAfterTeach(*this);
    }
}

void TNeuralNetBP::DoOnBeforeInit()
{
    if (OnBeforeInit) {
        OnBeforeInit(*this);
    }
}

void TNeuralNetBP::DoOnBeforeTeach()
{
    if (OnBeforeTeach) {
        OnBeforeTeach(*this);
    }
}

void TNeuralNetBP::DoOnEpochPassed()
{
    if (OnEpochPassed) {
        OnEpochPassed(*this);
    }
}

}  // namespace neural
