#pragma once

#include "neural/EpochTeacher.h"
#include "neural/FlatCopy.h"
#include "neural/Processor.h"

#include <cstddef>

namespace neural {

// One network, the neurons of a layer in lanes: its copy is laid out afresh at every load, so it
// fits any shape. A network that keeps the logistic transfer is taught on the passes of
// `processor`; one with its own Transfer or Derivative calls them neuron by neuron.
class TLaneTeacher final : public TEpochTeacher {
public:
    explicit TLaneTeacher(TProcessor processor) : processor_(processor) {}

    std::size_t Lanes() const override { return 1; }
    bool Fits(const TNeuralNetBP&) const override { return true; }
    void Load(std::size_t l, TNeuralNetBP& net) override;
    void Store(std::size_t l, TNeuralNetBP& net) override;
    void Park(std::size_t) override {}
    void Epoch(const std::vector<TNeuralNetBP*>& nets, std::vector<double>& sums,
               std::vector<std::exception_ptr>& errors) override;

private:
    enum class TPass { ByNeuron, Logistic, LogisticAvx2 };

    TProcessor processor_;
    TPass pass_ = TPass::ByNeuron;
    TFlatLayout layout_;  // the network's neurons padded to whole lanes
    TFlatValues flat_;
};

}  // namespace neural
