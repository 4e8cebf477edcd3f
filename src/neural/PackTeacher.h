#pragma once

#include "neural/Processor.h"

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
    // Networks side by side: 8 on AVX2 (two registers of four lanes), 4 otherwise (two of two).
    static std::size_t Width(TProcessor processor);

    // Teaches every network of `nets`, each drawing from its own random source, on the passes of
    // `processor`. The error each one raised, or none, at its index.
    static std::vector<std::exception_ptr> Teach(const std::vector<TNeuralNetBP*>& nets,
                                                 TProcessor processor = BestProcessor());

    // The networks' values side by side, known only to the pass.
    struct TPack;
};

}  // namespace neural
