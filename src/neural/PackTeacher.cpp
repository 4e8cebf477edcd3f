/*
 * Teaches several back-propagation networks at once by placing networks of one shape in the lanes
 * of SIMD registers. Teach begins every network's teaching and teaches at once, through a
 * TLaneTeacher, each network that cannot share a pack. It groups the rest into TPack objects of
 * Width lanes, each driven by TEpochLoop::Run. Each epoch, a pack refreshes its lanes' rates and
 * pattern order, runs the SSE2 or AVX2 pass and writes the counts back, and errors come back one
 * per network in input order.
 */
#include "neural/PackTeacher.h"

#include "neural/EpochLoop.h"
#include "neural/LaneTeacher.h"
#include "neural/PackPass.h"

#include <utility>

namespace neural {

// --- the pack ----------------------------------------------------------------------------------

TPackTeacher::TPack::TPack(const TNeuralNetBP& first, TProcessor processor)
    : Layout(LayerSizes(first), 1, Width(processor)), LaneCount(Width(processor)), Avx2(RunsAvx2(processor)),
      Patterns(static_cast<std::size_t>(first.PatternCount()))
{
    const std::size_t lanes = LaneCount;
    Values.Reset(Layout);
    for (TVectorFloat* perLane : {&Alpha, &Rate, &Momentum, &Sum, &MaxError, &IdentError, &Identified}) {
        perLane->assign(lanes, 0.0);
    }
    // The lane index is innermost: 10 patterns of 3 inputs in 4 lanes take 120 values.
    PatternIn.assign(Patterns * Layout.Size.front() * lanes, 0.0);
    PatternOut.assign(Patterns * Layout.Size.back() * lanes, 0.0);
    Net.assign(lanes, nullptr);
    Error.assign(lanes, nullptr);
}

bool TPackTeacher::TPack::Fits(const TNeuralNetBP& net) const
{
    return net.KeepsLogisticTransfer() && LayerSizes(net) == Layout.Size &&
           static_cast<std::size_t>(net.PatternCount()) == Patterns;
}

void TPackTeacher::TPack::Load(std::size_t l, TNeuralNetBP& net)
{
    Net[l] = &net;
    Values.Load(Layout, net.Layers_, l);
}

void TPackTeacher::TPack::Store(std::size_t l, TNeuralNetBP& net) { Values.Store(Layout, net.Layers_, l); }

void TPackTeacher::TPack::Park(std::size_t l)
{
    Net[l] = nullptr;
    Values.Clear(Layout, l);
    // A rate and momentum of zero make every weight change the pass computes for this lane zero;
    // stepping by LaneCount from l clears only this lane's pattern values.
    Alpha[l] = 1;
    Rate[l] = 0;
    Momentum[l] = 0;
    for (TVectorFloat* values : {&PatternIn, &PatternOut}) {
        for (std::size_t e = l; e < values->size(); e += LaneCount) {
            (*values)[e] = 0;
        }
    }
}

void TPackTeacher::TPack::TransferEach(std::size_t a, std::size_t j, const double* sums)
{
    for (std::size_t l = 0; l < LaneCount; ++l) {
        // Neuron j of layer a in lane l sits at (Unit[a] + j) * LaneCount + l; a parked lane gets
        // 0.5 instead of a transfer.
        double& out = Values.Outputs[(Layout.Unit[a] + j) * LaneCount + l];
        if (Net[l] == nullptr) {
            out = 0.5;
            continue;
        }
        try {
            out = Net[l]->Transfer(sums[l]);
        } catch (...) {
            // As alone: the error ends the teaching with the neurons before this one computed.
            Net[l]->TeachIdentified = static_cast<int>(Identified[l]);
            Net[l]->CurrentMaxTeachError = MaxError[l];
            // Park clears the lane's values, so the weights must be stored back first.
            Store(l, *Net[l]);
            Error[l] = std::current_exception();
            Park(l);
            out = 0.5;
        }
    }
}

void TPackTeacher::TPack::Epoch(const std::vector<TNeuralNetBP*>& nets, std::vector<double>& sums,
                                std::vector<std::exception_ptr>& errors)
{
    const std::size_t in = Layout.Size.front();
    const std::size_t out = Layout.Size.back();
    for (std::size_t l = 0; l < LaneCount; ++l) {
        const TNeuralNetBP* net = nets[l];
        if (net == nullptr) {
            continue;
        }
        // Read every epoch, as teaching alone does: a handler may change them.
        Alpha[l] = net->Alpha();
        Rate[l] = net->TeachRate();
        Momentum[l] = net->Momentum();
        IdentError[l] = net->IdentError;
        for (std::size_t k = 0; k < Patterns; ++k) {
            // Pattern k of the pack is the network's k-th row in its own PatternOrder, so each
            // lane sees its patterns in the order it would see them alone.
            const auto row = static_cast<std::size_t>(net->PatternOrder[k]);
            for (std::size_t i = 0; i < in; ++i) {
                PatternIn[(k * in + i) * LaneCount + l] = net->InputPatterns()[row][i];
            }
            for (std::size_t i = 0; i < out; ++i) {
                PatternOut[(k * out + i) * LaneCount + l] = net->OutputPatterns()[row][i];
            }
        }
        // The pass adds to Sum and Identified, so they start each epoch at zero.
        Sum[l] = 0;
        MaxError[l] = 0;
        Identified[l] = 0;
    }
    if (Avx2) {
        packs::PackEpochAvx2(*this);
    } else {
        packs::PackEpochSse2(*this);
    }
    for (std::size_t l = 0; l < LaneCount; ++l) {
        if (Error[l]) {
            // std::exchange empties the pack's slot so the same exception is not reported in a
            // later epoch; a lane with an error gets no counts and no sum.
            errors[l] = std::exchange(Error[l], nullptr);
            continue;
        }
        if (nets[l] != nullptr) {
            nets[l]->TeachIdentified = static_cast<int>(Identified[l]);
            nets[l]->CurrentMaxTeachError = MaxError[l];
            sums[l] = Sum[l];
        }
    }
}

namespace packs {

void PackEpochSse2(TPackTeacher::TPack& p) { PackEpoch<TWide<rt::Lanes2, 2>, TPackShape>(p); }

}  // namespace packs

// --- forming packs -------------------------------------------------------------------------------

std::size_t TPackTeacher::Width(TProcessor processor) { return RunsAvx2(processor) ? 8 : 4; }

std::vector<std::exception_ptr> TPackTeacher::Teach(const std::vector<TNeuralNetBP*>& nets, TProcessor processor)
{
    std::vector<std::exception_ptr> errors(nets.size());
    // Begun as Teach begins; a pack takes those of the first one's shape, the others go on alone.
    std::vector<std::size_t> packed;
    for (std::size_t k = 0; k < nets.size(); ++k) {
        TNeuralNetBP& net = *nets[k];
        try {
            // A network whose BeginTeach throws keeps that exception and joins neither a pack nor
            // the lone teaching.
            net.BeginTeach();
        } catch (...) {
            errors[k] = std::current_exception();
            continue;
        }
        const TNeuralNetBP* lead = packed.empty() ? &net : nets[packed.front()];
        // A network that fails any of these tests against the first packed network is taught right
        // away on its own, before any pack runs.
        if (net.KeepsLogisticTransfer() && net.LayersCount() >= 2 && LayerSizes(net) == LayerSizes(*lead) &&
            net.PatternCount() == lead->PatternCount()) {
            packed.push_back(k);
        } else {
            TLaneTeacher alone(processor);
            errors[k] = TEpochLoop::Run(alone, {&net}, {net.ShapeVersion_}, processor).front();
        }
    }
    const std::size_t width = Width(processor);
    // Packs follow the order in which networks were packed: 10 packed networks at width 4 give
    // packs of 4, 4 and 2, the last with two null lanes.
    for (std::size_t first = 0; first < packed.size(); first += width) {
        TPack pack(*nets[packed[first]], processor);
        std::vector<TNeuralNetBP*> lanes(width, nullptr);
        std::vector<unsigned> checked(width, 0);
        for (std::size_t l = 0; l < width && first + l < packed.size(); ++l) {
            lanes[l] = nets[packed[first + l]];
            checked[l] = lanes[l]->ShapeVersion_;
        }
        const std::vector<std::exception_ptr> laneErrors = TEpochLoop::Run(pack, lanes, checked, processor);
        for (std::size_t l = 0; l < width && first + l < packed.size(); ++l) {
            errors[packed[first + l]] = laneErrors[l];
        }
    }
    return errors;
}

}  // namespace neural
