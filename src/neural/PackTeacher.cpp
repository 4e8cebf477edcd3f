#include "neural/PackTeacher.h"

#include "neural/LaneTeacher.h"
#include "neural/PackPass.h"
#include "runtime/FloatMath.h"

namespace neural {

// --- the pack's copy -------------------------------------------------------------------------

void TPackTeacher::TPack::Load(std::size_t l)
{
    Values.Load(Layout, Net[l]->Layers_, l);
    Loaded[l] = true;
}

void TPackTeacher::TPack::Store(std::size_t l) const { Values.Store(Layout, Net[l]->Layers_, l); }

void TPackTeacher::TPack::Park(std::size_t l)
{
    Net[l] = nullptr;
    Loaded[l] = false;
    Values.Clear(Layout, l);
    Alpha[l] = 1;
    Rate[l] = 0;
    Momentum[l] = 0;
    for (TVectorFloat* values : {&PatternIn, &PatternOut}) {
        for (std::size_t e = l; e < values->size(); e += Lanes) {
            (*values)[e] = 0;
        }
    }
}

void TPackTeacher::TPack::TransferEach(std::size_t a, std::size_t j, const double* sums)
{
    for (std::size_t l = 0; l < Lanes; ++l) {
        double& out = Values.Outputs[(Layout.Unit[a] + j) * Lanes + l];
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
            Store(l);
            Error[l] = std::current_exception();
            Park(l);
            out = 0.5;
        }
    }
}

namespace packs {

void PackEpochSse2(TPackTeacher::TPack& p) { PackEpoch<TWide<rt::Lanes2, 2>, TPackShape>(p); }

}  // namespace packs

// --- the teacher -----------------------------------------------------------------------------

std::size_t TPackTeacher::Width(TProcessor processor) { return RunsAvx2(processor) ? 8 : 4; }

void TPackTeacher::Begin(TNeuralNetBP& net) { net.BeginTeach(); }
void TPackTeacher::Shuffle(TNeuralNetBP& net) { net.ShufflePatterns(); }
bool TPackTeacher::LooksAtNeurons(const TNeuralNetBP& net) { return net.EpochLooksAtNeurons(); }
unsigned TPackTeacher::ShapeVersion(const TNeuralNetBP& net) { return net.ShapeVersion_; }

void TPackTeacher::FinishAlone(TNeuralNetBP& net, unsigned checkedShape, TProcessor processor)
{
    TLaneTeacher teacher(net, processor);
    net.TeachEpochs(teacher, checkedShape);
}

std::vector<std::exception_ptr> TPackTeacher::Teach(const std::vector<TNeuralNetBP*>& nets, TProcessor processor)
{
    std::vector<std::exception_ptr> errors(nets.size());
    const auto guarded = [&](std::size_t k, auto body) {
        try {
            body(*nets[k]);
        } catch (...) {
            errors[k] = std::current_exception();
        }
    };
    // Begun as Teach begins; the pack takes those of the first one's
    // shape, the others go on alone.
    std::vector<std::size_t> packed;
    for (std::size_t k = 0; k < nets.size(); ++k) {
        bool begun = false;
        guarded(k, [&](TNeuralNetBP& net) {
            Begin(net);
            begun = true;
        });
        if (!begun) {
            continue;
        }
        const TNeuralNetBP& net = *nets[k];
        const bool fits = net.KeepsLogisticTransfer() && net.LayersCount() >= 2 &&
                          (packed.empty() || (LayerSizes(net.Layers_) == LayerSizes(nets[packed.front()]->Layers_) &&
                                              net.PatternCount() == nets[packed.front()]->PatternCount()));
        if (fits) {
            packed.push_back(k);
        } else {
            guarded(k, [processor](TNeuralNetBP& alone) { FinishAlone(alone, ShapeVersion(alone), processor); });
        }
    }
    const std::size_t width = Width(processor);
    for (std::size_t first = 0; first < packed.size(); first += width) {
        TPack p;
        p.Lanes = width;
        p.Layout = TFlatLayout(LayerSizes(nets[packed[first]]->Layers_), 1, width);
        p.Values.Reset(p.Layout);
        p.Patterns = static_cast<std::size_t>(nets[packed[first]]->PatternCount());
        for (TVectorFloat* perLane :
             {&p.Alpha, &p.Rate, &p.Momentum, &p.Sum, &p.MaxError, &p.IdentError, &p.Identified}) {
            perLane->assign(width, 0.0);
        }
        p.PatternIn.assign(p.Patterns * p.Layout.Size.front() * width, 0.0);
        p.PatternOut.assign(p.Patterns * p.Layout.Size.back() * width, 0.0);
        p.Net.assign(width, nullptr);
        p.CheckedShape.assign(width, 0);
        p.Loaded.assign(width, false);
        p.Error.assign(width, nullptr);
        std::vector<std::size_t> index(width, 0);  // of each lane's network in `nets`
        for (std::size_t l = 0; l < width; ++l) {
            if (first + l < packed.size()) {
                index[l] = packed[first + l];
                p.Net[l] = nets[index[l]];
                p.CheckedShape[l] = ShapeVersion(*p.Net[l]);
                p.Load(l);
            } else {
                p.Park(l);
            }
        }
        // Each lane's network leaves with the state its own Teach would leave it in, and raises
        // what it would raise.
        const auto leave = [&](std::size_t l, const std::exception_ptr& error) {
            // A lane whose network was rebuilt since it was loaded holds a network that is gone.
            if (p.Loaded[l] && ShapeVersion(*p.Net[l]) == p.CheckedShape[l]) {
                p.Store(l);
            }
            if (error) {
                errors[index[l]] = error;
            }
            p.Park(l);
        };
        for (;;) {
            bool any = false;
            for (std::size_t l = 0; l < width; ++l) {
                TNeuralNetBP* net = p.Net[l];
                if (net == nullptr) {
                    continue;
                }
                try {
                    if (net->CurrentEpoch > net->EpochCount()) {
                        leave(l, nullptr);
                        net->DoOnAfterTeach();
                        continue;
                    }
                    if (ShapeVersion(*net) != p.CheckedShape[l]) {
                        // An epoch handler rebuilt something: the rest alone, from the objects,
                        // as Teach takes it up again.
                        const unsigned checked = p.CheckedShape[l];
                        p.Loaded[l] = false;
                        leave(l, nullptr);
                        FinishAlone(*net, checked, processor);
                        continue;
                    }
                    if (!p.Loaded[l]) {
                        p.Load(l);
                    }
                    // Read every epoch, as teaching alone does: a handler may change them.
                    p.Alpha[l] = net->Alpha();
                    p.Rate[l] = net->TeachRate();
                    p.Momentum[l] = net->Momentum();
                    p.IdentError[l] = net->IdentError;
                    net->CurrentMaxTeachError = 0;
                    net->TeachIdentified = 0;
                    Shuffle(*net);
                } catch (...) {
                    leave(l, std::current_exception());
                    continue;
                }
                const std::size_t in = p.Layout.Size.front();
                const std::size_t out = p.Layout.Size.back();
                for (std::size_t k = 0; k < p.Patterns; ++k) {
                    const auto row = static_cast<std::size_t>(net->PatternOrder[k]);
                    for (std::size_t i = 0; i < in; ++i) {
                        p.PatternIn[(k * in + i) * width + l] = net->InputPatterns()[row][i];
                    }
                    for (std::size_t i = 0; i < out; ++i) {
                        p.PatternOut[(k * out + i) * width + l] = net->OutputPatterns()[row][i];
                    }
                }
                p.Sum[l] = 0;
                p.MaxError[l] = 0;
                p.Identified[l] = 0;
                any = true;
            }
            if (!any) {
                break;
            }
            if (width == 8) {
                packs::PackEpochAvx2(p);
            } else {
                packs::PackEpochSse2(p);
            }
            for (std::size_t l = 0; l < width; ++l) {
                if (p.Error[l]) {
                    errors[index[l]] = p.Error[l];
                    p.Error[l] = nullptr;
                }
                TNeuralNetBP* net = p.Net[l];
                if (net == nullptr) {
                    continue;
                }
                try {
                    net->TeachIdentified = static_cast<int>(p.Identified[l]);
                    net->CurrentMaxTeachError = p.MaxError[l];
                    net->SetDesiredFromPattern(net->PatternOrder[p.Patterns - 1]);
                    net->CurrentMidTeachError = rt::CheckedDiv(p.Sum[l], static_cast<double>(p.Patterns));
                    if (LooksAtNeurons(*net)) {
                        p.Store(l);
                        p.Loaded[l] = false;
                    }
                    if (net->TestCount() > 0) {
                        net->Test();
                    }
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
    return errors;
}

}  // namespace neural
