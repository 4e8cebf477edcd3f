#pragma once

#include "neural/NeuralBaseTypes.h"

#include <cstddef>
#include <exception>
#include <vector>

namespace neural {

class TNeuralNetBP;

// A way of running the patterns of an epoch on copies of networks, a network to a lane: one
// network's neurons in lanes (TLaneTeacher), or several networks side by side (TPackTeacher).
// TEpochLoop drives every one of them through the same epochs.
class TEpochTeacher {
public:
    virtual ~TEpochTeacher() = default;

    // Networks taught at once.
    virtual std::size_t Lanes() const = 0;
    // Whether a lane can take `net` as it is shaped now (a handler may have rebuilt it).
    virtual bool Fits(const TNeuralNetBP& net) const = 0;
    // Lane l's copy from `net`'s neurons, and back.
    virtual void Load(std::size_t l, TNeuralNetBP& net) = 0;
    virtual void Store(std::size_t l, TNeuralNetBP& net) = 0;
    // Lane l holds no network from now on.
    virtual void Park(std::size_t l) = 0;
    // One epoch of every lane that holds a network (nets[l], nullptr where none), each network's
    // patterns in its PatternOrder, with the same operations in the same order as
    // SetInputsFromPattern, Propagate, PatternError, ComputeDeltas and AdjustWeights on its
    // objects. Sets each network's TeachIdentified and CurrentMaxTeachError, and sums[l] to the
    // sum of lane l's errors. A network that raises is stored as it was when it raised and its
    // lane parked, with the error in errors[l].
    virtual void Epoch(const std::vector<TNeuralNetBP*>& nets, std::vector<double>& sums,
                       std::vector<std::exception_ptr>& errors) = 0;
};

}  // namespace neural
