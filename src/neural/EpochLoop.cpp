#include "neural/EpochLoop.h"

#include "neural/LaneTeacher.h"
#include "neural/NeuralNetBP.h"
#include "runtime/FloatMath.h"

namespace neural {

std::vector<std::exception_ptr> TEpochLoop::Run(TEpochTeacher& teacher, std::vector<TNeuralNetBP*> nets,
                                                std::vector<unsigned> checked, TProcessor processor)
{
    const std::size_t lanes = nets.size();
    std::vector<std::exception_ptr> errors(lanes);
    std::vector<bool> loaded(lanes, false);  // the lane's copy is newer than the network's neurons
    std::vector<double> sums(lanes, 0.0);
    // The network leaves with the state its own Teach would leave it in.
    const auto leave = [&](std::size_t l, std::exception_ptr error) {
        TNeuralNetBP& net = *nets[l];
        net.shapeTrusted_ = false;
        // A copy taken before a handler rebuilt the network belongs to a network that is gone.
        if (loaded[l] && net.ShapeVersion_ == checked[l]) {
            teacher.Store(l, net);
        }
        if (error) {
            errors[l] = std::move(error);
        }
        teacher.Park(l);
        nets[l] = nullptr;
        loaded[l] = false;
    };
    for (std::size_t l = 0; l < lanes; ++l) {
        if (nets[l] == nullptr) {
            teacher.Park(l);
        }
    }
    for (;;) {
        bool any = false;
        for (std::size_t l = 0; l < lanes; ++l) {
            TNeuralNetBP* net = nets[l];
            if (net == nullptr) {
                continue;
            }
            try {
                if (net->CurrentEpoch > net->EpochCount_) {
                    leave(l, nullptr);
                    net->DoOnAfterTeach();
                    continue;
                }
                if (net->ShapeVersion_ != checked[l]) {
                    // An epoch handler rebuilt the layers or changed the patterns: checked again,
                    // and taught on from the neurons.
                    net->CheckTeachable();
                    net->PatternOrder.assign(static_cast<std::size_t>(net->PatternCount_), 0);
                    net->Desired.assign(static_cast<std::size_t>(net->OutputNeuronsCount()), 0.0);
                    checked[l] = net->ShapeVersion_;
                    loaded[l] = false;
                    if (!teacher.Fits(*net)) {
                        leave(l, nullptr);
                        TLaneTeacher alone(processor);
                        errors[l] = Run(alone, {net}, {checked[l]}, processor).front();
                        continue;
                    }
                }
                if (!loaded[l]) {
                    teacher.Load(l, *net);
                    loaded[l] = true;
                }
                // The epoch's own work runs on a shape just checked: the object passes it calls
                // (the test patterns) skip their checks.
                net->shapeTrusted_ = true;
                net->CurrentMaxTeachError = 0;
                net->TeachIdentified = 0;
                net->ShufflePatterns();
            } catch (...) {
                leave(l, std::current_exception());
                continue;
            }
            any = true;
        }
        if (!any) {
            return errors;
        }
        teacher.Epoch(nets, sums, errors);
        for (std::size_t l = 0; l < lanes; ++l) {
            TNeuralNetBP* net = nets[l];
            if (net == nullptr) {
                continue;
            }
            if (errors[l]) {
                // Stored and parked by the teacher as the error found it.
                net->shapeTrusted_ = false;
                nets[l] = nullptr;
                loaded[l] = false;
                continue;
            }
            try {
                if (net->PatternCount_ > 0) {
                    net->SetDesiredFromPattern(net->PatternOrder[static_cast<std::size_t>(net->PatternCount_ - 1)]);
                }
                net->CurrentMidTeachError = rt::CheckedDiv(sums[l], net->PatternCount_);
                // Whatever looks at the neurons may also change them: the copy is taken again.
                if (net->EpochLooksAtNeurons()) {
                    teacher.Store(l, *net);
                    loaded[l] = false;
                }
                if (net->TestCount_ > 0) {
                    net->Test();
                }
                net->shapeTrusted_ = false;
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

}  // namespace neural
