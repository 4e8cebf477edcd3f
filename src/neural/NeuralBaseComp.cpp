/*
 * Implements the neuron, layer and network base classes. Neurons compute weighted sums with
 * range-checked weight access, layers own their neurons and create them through a virtual factory,
 * and the network owns its layers and the two pattern matrices. Each change to the layer list or
 * to a matrix's shape bumps ShapeVersion_, and the index accessors raise range errors rather than
 * touch cells out of range.
 */
#include "neural/NeuralBaseComp.h"

#include "runtime/Random.h"

namespace neural {

namespace {
[[noreturn]] void RaiseWeightIndex(int index) { throw rt::ERangeError(rt::FormatMessage(msg::WeightIndex, index)); }

// Keeps existing cells and fills new ones with 0; shrinking drops trailing rows and columns. New
// rows start empty and are then sized to cols.
void ResizeMatrix(TMatrixFloat& matrix, int rows, int cols)
{
    matrix.resize(static_cast<std::size_t>(rows));
    for (auto& row : matrix) {
        row.resize(static_cast<std::size_t>(cols), 0.0);
    }
}
}  // namespace

const double& PatternCell(const TMatrixFloat& matrix, int row, int col)
{
    // The row and the column raise the same pattern-index message, carrying whichever index was
    // out of range.
    if (row < 0 || row >= static_cast<int>(matrix.size())) {
        throw rt::ERangeError(rt::FormatMessage(msg::PatternIndex, row));
    }
    const TVectorFloat& cells = matrix[static_cast<std::size_t>(row)];
    if (col < 0 || col >= static_cast<int>(cells.size())) {
        throw rt::ERangeError(rt::FormatMessage(msg::PatternIndex, col));
    }
    return cells[static_cast<std::size_t>(col)];
}

// --- TNeuron ---------------------------------------------------------------------------------

TNeuron::~TNeuron()
{
    Weights.clear();
    Layer = nullptr;
}

void TNeuron::RandomWeights(rt::Random::TSource& random)
{
    for (double& w : Weights) {
        w = random.NextDouble();
    }
}

void TNeuron::CalcOutput(const TVectorFloat& inputs)
{
    if (Weights.size() < inputs.size()) {
        RaiseWeightIndex(WeightsCount());
    }
    Output = 0;
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        Output += Weights[i] * inputs[i];
    }
}

double TNeuron::GetWeight(int index) const
{
    if (index < 0 || index >= WeightsCount()) {
        RaiseWeightIndex(index);
    }
    return Weights[static_cast<std::size_t>(index)];
}

void TNeuron::SetWeight(int index, double value)
{
    if (index < 0 || index >= WeightsCount()) {
        RaiseWeightIndex(index);
    }
    Weights[static_cast<std::size_t>(index)] = value;
}

void TNeuronBP::CalcOutput(const TVectorFloat& inputs)
{
    // Needs one weight more than there are inputs, for the bias at index inputs.size(): with 3
    // inputs, Weights must hold at least 4 entries. The raised index is that bias slot.
    if (Weights.size() <= inputs.size()) {
        RaiseWeightIndex(static_cast<int>(inputs.size()));
    }
    TNeuron::CalcOutput(inputs);
    Output += Weights[inputs.size()];
    // Without a TransferFunc the neuron is linear, and Output stays the biased sum.
    Output = TransferFunc ? TransferFunc(Output) : Output;
}

double TNeuronBP::GetLastWeightChange(int index) const
{
    if (index < 0 || index >= LastWeightChangesCount()) {
        RaiseWeightIndex(index);
    }
    return LastWeightChanges[static_cast<std::size_t>(index)];
}

void TNeuronBP::SetLastWeightChange(int index, double value)
{
    if (index < 0 || index >= LastWeightChangesCount()) {
        RaiseWeightIndex(index);
    }
    LastWeightChanges[static_cast<std::size_t>(index)] = value;
}

// --- TLayer ----------------------------------------------------------------------------------

TLayer::TLayer(int index, int count) : Index(index) { CreateNeurons(count); }

TLayer::~TLayer() = default;

void TLayer::CreateNeurons(int count)
{
    // Replaces every neuron, so any weights the old ones had are lost.
    Neurons.clear();
    for (int i = 0; i < count; ++i) {
        Neurons.push_back(NewNeuron());
    }
}

void TLayer::Assign(const TPersistent& source)
{
    // A source that is not a TLayer raises EInvalidCast before Index or the neurons change.
    const auto* layer = dynamic_cast<const TLayer*>(&source);
    if (layer == nullptr) {
        throw rt::EInvalidCast();
    }
    Index = layer->Index;
    CreateNeurons(layer->NeuronsCount());
}

void TLayer::SetNeuronsCount(int count)
{
    if (count != NeuronsCount()) {
        // Growing adds empty slots rather than neurons, which is why Neuron checks for a null
        // entry; a negative count empties the layer.
        Neurons.resize(static_cast<std::size_t>(count < 0 ? 0 : count));
    }
}

TNeuron& TLayer::Neuron(int index) const
{
    if (index < 0 || index >= NeuronsCount() || !Neurons[static_cast<std::size_t>(index)]) {
        throw rt::ERangeError(rt::FormatMessage(msg::NeuronIndex, index));
    }
    return *Neurons[static_cast<std::size_t>(index)];
}

// The base is built with Deferred so that the neurons are created here, once TLayerBP is
// constructed. A virtual call inside TLayer's constructor would reach TLayer::NewNeuron and make
// plain TNeuron objects.
TLayerBP::TLayerBP(int index, int count) : TLayer(index, Deferred{}) { CreateNeurons(count); }

TNeuronBP& TLayerBP::NeuronBP(int index) const
{
    // A pointer dynamic_cast yields null for a neuron of another class, which becomes
    // EInvalidCast.
    auto* neuron = dynamic_cast<TNeuronBP*>(&Neuron(index));
    if (neuron == nullptr) {
        throw rt::EInvalidCast();
    }
    return *neuron;
}

// --- TNeuralNet ------------------------------------------------------------------------------

TNeuralNet::~TNeuralNet()
{
    // The qualified call runs this class's FreeLayers, not an override of a derived class that is
    // already destroyed.
    TNeuralNet::FreeLayers();
    InputPatterns_.clear();
    OutputPatterns_.clear();
}

int TNeuralNet::InputNeuronsCount() const
{
    return Layers_.empty() || !Layers_.front() ? 0 : Layers_.front()->NeuronsCount();
}

int TNeuralNet::OutputNeuronsCount() const
{
    return Layers_.empty() || !Layers_.back() ? 0 : Layers_.back()->NeuronsCount();
}

void TNeuralNet::FreeLayers()
{
    Layers_.clear();
    ++ShapeVersion_;
}

void TNeuralNet::ResizeInputPatterns()
{
    ResizeMatrix(InputPatterns_, PatternCount_, InputNeuronsCount());
    ++ShapeVersion_;
}

void TNeuralNet::ResizeOutputPatterns()
{
    ResizeMatrix(OutputPatterns_, PatternCount_, OutputNeuronsCount());
    ++ShapeVersion_;
}

void TNeuralNet::SetPatternCount(int value)
{
    // A negative count clamps to 0. Both matrices are resized to the current neuron counts, so
    // ShapeVersion_ moves twice.
    PatternCount_ = value < 0 ? 0 : value;
    ResizeInputPatterns();
    ResizeOutputPatterns();
}

void TNeuralNet::SetLayersCount(int count)
{
    Layers_.resize(static_cast<std::size_t>(count < 0 ? 0 : count));
    ++ShapeVersion_;
}

void TNeuralNet::AddPattern(const TVectorFloat& input, const TVectorFloat& output)
{
    if (static_cast<int>(input.size()) != InputNeuronsCount()) {
        throw EInOutDimensionError(msg::InputVectorDimension);
    }
    if (static_cast<int>(output.size()) != OutputNeuronsCount()) {
        throw EInOutDimensionError(msg::OutputVectorDimension);
    }
    // Both dimensions are checked first, so a mismatch leaves the patterns unchanged; the new last
    // row then takes the two vectors.
    SetPatternCount(PatternCount_ + 1);
    ResizeInputPatterns();
    ResizeOutputPatterns();
    InputPatterns_.back() = input;
    OutputPatterns_.back() = output;
}

void TNeuralNet::DeletePattern(int index)
{
    if (index < 0 || index >= PatternCount_) {
        throw rt::ERangeError(rt::FormatMessage(msg::PatternIndex, index));
    }
    // Shifts every later row up by one, and SetPatternCount drops the duplicated last row. With 3
    // patterns and index 0, rows 1 and 2 move to 0 and 1.
    for (int r = index; r < PatternCount_ - 1; ++r) {
        InputPatterns_[static_cast<std::size_t>(r)] = InputPatterns_[static_cast<std::size_t>(r) + 1];
    }
    for (int r = index; r < PatternCount_ - 1; ++r) {
        OutputPatterns_[static_cast<std::size_t>(r)] = OutputPatterns_[static_cast<std::size_t>(r) + 1];
    }
    SetPatternCount(PatternCount_ - 1);
}

void TNeuralNet::CreateLayers(const TVectorInt& counts)
{
    for (const std::int32_t count : counts) {
        if (count < 0) {
            throw ENeuronCountError(msg::NeuronCount);
        }
    }
    SetLayersCount(static_cast<int>(counts.size()));
    for (std::size_t i = 0; i < counts.size(); ++i) {
        // These are plain TLayer objects holding TNeuron. Layer 0's neurons get no weights, and
        // layer i's get one per neuron of layer i - 1, with no bias slot.
        Layers_[i] = std::make_unique<TLayer>(static_cast<int>(i), counts[i]);
        if (i > 0) {
            for (auto& neuron : Layers_[i]->Neurons) {
                neuron->SetWeightsCount(counts[i - 1]);
            }
        }
    }
}

void TNeuralNet::ResetPatterns()
{
    // Keeps the layers; both matrices shrink to zero rows.
    PatternCount_ = 0;
    ResizeInputPatterns();
    ResizeOutputPatterns();
}

TLayer& TNeuralNet::Layers(int index) const
{
    // An empty slot, such as one left when SetLayersCount grows the list, raises the same range
    // error as a bad index.
    if (index < 0 || index >= LayersCount() || !Layers_[static_cast<std::size_t>(index)]) {
        throw rt::ERangeError(rt::FormatMessage(msg::LayerIndex, index));
    }
    return *Layers_[static_cast<std::size_t>(index)];
}

double TNeuralNet::InputPattern(int row, int col) const { return PatternCell(InputPatterns_, row, col); }

// Writes through the non-const PatternCell, so the same range checks apply to writes.
void TNeuralNet::SetInputPattern(int row, int col, double value) { PatternCell(InputPatterns_, row, col) = value; }

void TNeuralNet::SetOutputPattern(int row, int col, double value) { PatternCell(OutputPatterns_, row, col) = value; }

}  // namespace neural
