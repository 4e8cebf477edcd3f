#pragma once

#include "runtime/Random.h"

#include <cstddef>
#include <exception>
#include <vector>

namespace neural {

class TNeuralNetBP;

// Networks taught side by side: lane k of every register belongs to network k, so one
// instruction serves the same step of several networks, and their chains of layers overlap
// instead of waiting on one another.
//
// Each network is taught exactly as its own Teach would teach it, bit for bit: the same weights,
// outputs, errors and events, drawing from its own random source. A network that stops (its own
// epoch count, an error goal, an error) leaves the others running. Networks of another shape or
// pattern count than the first, or with their own transfer function, are taught one by one.
class TPackTeacher {
public:
    // Networks side by side: 4 with AVX2 (where teaching may use it), 2 otherwise.
    static std::size_t Width();

    // Teaches every network of `nets`, network k drawing from `random[k]` (the two lists have the
    // same length). The error each one raised, or none, at its index.
    static std::vector<std::exception_ptr> Teach(const std::vector<TNeuralNetBP*>& nets,
                                                 const std::vector<rt::Random::TSource*>& random);

    // The networks' values side by side, known only to the pass.
    struct TPack;

private:
    // What the pack takes from the network's own teaching, which it keeps to itself.
    static void Begin(TNeuralNetBP& net);
    static void Shuffle(TNeuralNetBP& net);
    static bool LooksAtNeurons(const TNeuralNetBP& net);
    static unsigned ShapeVersion(const TNeuralNetBP& net);
    // The rest of a teaching that left its pack, on a teacher of its own.
    static void FinishAlone(TNeuralNetBP& net, unsigned checkedShape);
};

}  // namespace neural
