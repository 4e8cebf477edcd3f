#pragma once

#include "neural/NeuralBaseComp.h"
#include "neural/Processor.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace neural {

class TNeuralNetBP;

// The teaching loop's own copy of a network: every layer's weights, last changes, outputs and
// deltas side by side, so a pattern walks flat arrays instead of neuron objects.
//
// A layer's neurons are padded to whole lanes, and its weights are stored by input: row i holds
// input i's weight in every neuron, the last row the bias weights. A lane operation then serves
// several neurons at once. The padding neurons have no weights and no delta.
struct TFlatNet {
    std::vector<std::size_t> Size;    // neurons per layer
    std::vector<std::size_t> Width;   // Size rounded up to whole lanes
    std::vector<std::size_t> Weight;  // first weight of each layer (layer 0 has none)
    std::vector<std::size_t> Unit;    // first output and delta of each layer
    TVectorFloat Weights, LastChanges, Outputs, Deltas;

    // The layers must be TLayerBP of TNeuronBP with full weight rows (Teach checks them).
    void Load(const std::vector<std::unique_ptr<TLayer>>& layers);
    void Store(const std::vector<std::unique_ptr<TLayer>>& layers) const;
};

// Owns the flat copy for the length of one teaching. The neuron objects stay the network's
// state: the copy is taken from them before the first pattern, handed back whenever something
// outside the pattern loop may look (the test patterns, an epoch handler), taken again after
// that, and handed back when the teacher ends, however the teaching ends.
//
// While an epoch's own work runs (between BeginEpoch and EndEpoch) the network's object passes
// trust the shape that Teach checked and skip their checks.
class TLaneTeacher {
public:
    // Teaches on the passes of `processor` where the network keeps the logistic transfer.
    TLaneTeacher(TNeuralNetBP& net, TProcessor processor);
    ~TLaneTeacher();
    TLaneTeacher(const TLaneTeacher&) = delete;
    TLaneTeacher& operator=(const TLaneTeacher&) = delete;

    // The patterns of one epoch in `order`, each with the same operations, in the same order, as
    // SetInputsFromPattern, Propagate, PatternError, ComputeDeltas and AdjustWeights on the
    // objects, so every weight ends exactly as the objects would have it. Counts the network's
    // TeachIdentified and CurrentMaxTeachError pattern by pattern; returns the sum of the errors.
    double TeachEpoch(const TVectorInt& order);
    // The objects get the copy's state; the next pattern starts from theirs, since whatever looks
    // at them may also change them.
    void HandBack();
    // The layers or patterns were rebuilt: the next pattern starts from the objects.
    void Reload() { loaded_ = false; }

    void BeginEpoch() { trusted_ = true; }
    void EndEpoch() { trusted_ = false; }
    bool ShapeTrusted() const { return trusted_; }

private:
    enum class TPass { ByNeuron, Logistic, LogisticAvx2 };

    TNeuralNetBP& net_;
    TFlatNet flat_;
    TPass pass_;
    bool loaded_ = false;       // the copy holds the objects' state
    bool newer_ = false;        // the copy has changed since it was loaded or handed back
    unsigned loadedShape_ = 0;  // the network's ShapeVersion_ when the copy was taken
    // The copy goes back to the objects unless they were rebuilt since it was taken: then it
    // belongs to a network that is gone.
    void StoreIfSameShape();
    bool trusted_ = false;
};

}  // namespace neural
