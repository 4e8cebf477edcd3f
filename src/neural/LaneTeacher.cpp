/*
 * Teaches one network at a time on a flat copy whose neurons are padded to whole lanes, choosing
 * at each load among a by-neuron pass, a two-lane logistic pass and an AVX2 logistic pass. Load
 * lays out and fills the copy, Epoch runs one epoch of the chosen pass on it, and Store writes it
 * back to the neurons.
 */
#include "neural/LaneTeacher.h"

#include "neural/LanePass.h"

namespace neural {

namespace lanes {

double TeachEpochByNeuron(const TFlatLayout& layout, TFlatValues& values, TNeuralNetBP& net, const TVectorInt& order)
{
    return TeachEpochFlat<rt::Lanes2, false>(layout, values, net, order);
}

double TeachEpochLogistic(const TFlatLayout& layout, TFlatValues& values, TNeuralNetBP& net, const TVectorInt& order)
{
    return TeachEpochFlat<rt::Lanes2, true>(layout, values, net, order);
}

}  // namespace lanes

// --- the teacher -----------------------------------------------------------------------------

void TLaneTeacher::Load(std::size_t, TNeuralNetBP& net)
{
    // The pass is fixed at load: a network with its own Transfer or Derivative goes by neuron
    // whatever the processor, and AVX2 is used only when the processor runs it.
    pass_ = !net.KeepsLogisticTransfer() ? TPass::ByNeuron
            : RunsAvx2(processor_)       ? TPass::LogisticAvx2
                                         : TPass::Logistic;
    layout_ = TFlatLayout(LayerSizes(net), rt::kLanePadding, 1);
    // Reset before Load leaves the padding slots at zero, whatever a previously loaded network
    // held there.
    flat_.Reset(layout_);
    flat_.Load(layout_, net.Layers_, 0);
}

void TLaneTeacher::Store(std::size_t, TNeuralNetBP& net) { flat_.Store(layout_, net.Layers_, 0); }

void TLaneTeacher::Epoch(const std::vector<TNeuralNetBP*>& nets, std::vector<double>& sums,
                         std::vector<std::exception_ptr>& errors)
{
    // The teacher has one lane, so only the first network and the first entries of sums and errors
    // are used.
    TNeuralNetBP& net = *nets.front();
    try {
        switch (pass_) {
        case TPass::ByNeuron:
            sums.front() = lanes::TeachEpochByNeuron(layout_, flat_, net, net.PatternOrder);
            return;
        case TPass::LogisticAvx2:
            sums.front() = lanes::TeachEpochLogisticAvx2(layout_, flat_, net, net.PatternOrder);
            return;
        case TPass::Logistic:
            break;
        }
        // Logistic leaves the switch and runs here; the other two passes return from inside it.
        sums.front() = lanes::TeachEpochLogistic(layout_, flat_, net, net.PatternOrder);
    } catch (...) {
        // As one by one: the neurons before the one that raised keep what they computed.
        Store(0, net);
        // sums.front() keeps its earlier value when the epoch raises.
        errors.front() = std::current_exception();
    }
}

}  // namespace neural
