#pragma once

#include "neural/FlatCopy.h"
#include "neural/Processor.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace neural {

class TNeuralNetBP;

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
    TFlatLayout layout_;  // its own lanes padded, one network
    TFlatValues flat_;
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
