#pragma once

#include "neural/EpochTeacher.h"
#include "neural/Processor.h"

#include <exception>
#include <vector>

namespace neural {

class TNeuralNetBP;

// The epochs of a teaching, the same for every way of teaching: each network of a teacher's
// lanes is taught from its CurrentEpoch on exactly as its own Teach would teach it (its events,
// test patterns, stops and errors), and leaves its lane with the state that Teach leaves.
class TEpochLoop {
public:
    // nets[l] (nullptr: none) in lane l of `teacher`, begun and checked at shape checked[l].
    // A network that a handler rebuilds beyond what the teacher fits goes on alone, on the lane
    // passes of `processor`. The error each network raised, or none, at its lane.
    static std::vector<std::exception_ptr> Run(TEpochTeacher& teacher, std::vector<TNeuralNetBP*> nets,
                                               std::vector<unsigned> checked, TProcessor processor);
};

}  // namespace neural
