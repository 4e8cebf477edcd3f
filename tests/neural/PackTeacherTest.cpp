/*
 * Checks that TPackTeacher::Teach, which teaches several networks side by side, leaves every
 * network exactly as its own Teach would, on both processor paths. Make builds a network from a
 * TNetCase with a fixed random seed and patterns drawn from a generator seeded by the data number,
 * so two calls with the same arguments give identical networks. One copy is taught alone and the
 * other in the pack. ExpectSame then compares weights, momentum terms, outputs, deltas, error
 * figures, pattern order and handler counts bit for bit, and the error messages must match network
 * by network.
 */
#include "neural/PackTeacher.h"
#include "neural/NeuralNetBP.h"
#include "runtime/Exceptions.h"
#include "runtime/Random.h"

#include <gtest/gtest.h>
#include <memory>
#include <random>

using namespace neural;

namespace {

// What makes one network of a case different from the others.
struct TNetCase {
    // Layer sizes from input to output; the first and last give the pattern widths.
    std::vector<int> Shape;
    int Patterns = 6;
    int Epochs = 25;
    double Alpha = 1;
    double Rate = 0.1;
    bool OwnWeights = false;     // start from weights of the data instead of random ones
    bool Overflows = false;      // a hidden neuron's weights overflow the exponent
    double ErrorGoal = 0;        // stop once the largest error is below it (an epoch handler)
    bool Tests = false;          // test patterns, tested every epoch
    bool HandlerNudges = false;  // an epoch handler that moves a weight
    // Epoch handlers that see no neurons: one changes the rates every epoch, one rebuilds the
    // network smaller in epoch 4 and stops, one raises in epoch 5.
    bool HandlerChangesRates = false;
    bool HandlerRebuildsAndStops = false;
    bool HandlerThrows = false;
};

// Counts of the epoch handler's and the after-teach handler's calls, kept next to the network they
// watch.
struct TTaught {
    std::unique_ptr<TNeuralNetBP> Net;
    int Epochs = 0;
    int AfterTeach = 0;
};

// The data number seeds the patterns, test rows and own weights drawn here, and the seed feeds the
// network's own random source; a case with no handler flag and no error goal gets no epoch handler
// at all.
std::unique_ptr<TTaught> Make(const TNetCase& c, unsigned data, std::uint64_t seed)
{
    auto t = std::make_unique<TTaught>();
    t->Net = std::make_unique<TNeuralNetBP>(nullptr);
    TNeuralNetBP& net = *t->Net;
    // A fixed seed makes the network's own random draws repeat, so the alone copy and the packed
    // copy start alike.
    net.Random.SeedSource = rt::Random::FixedSeed(seed);
    net.SetAlpha(c.Alpha);
    net.SetTeachRate(c.Rate);
    net.ResetLayers();
    for (int count : c.Shape) {
        net.AddLayer(count);
    }
    std::mt19937 random(data);
    std::uniform_real_distribution<double> uniform(-1, 1);
    for (int p = 0; p < c.Patterns; ++p) {
        TVectorFloat input(static_cast<std::size_t>(c.Shape.front()));
        TVectorFloat output(static_cast<std::size_t>(c.Shape.back()));
        for (double& x : input) {
            // With every input -1 and all weights of layer 1's second neuron at 500, that neuron's
            // sum for three inputs is -1500 + 500 for the bias = -1000, and e^1000 overflows in
            // the first epoch.
            x = c.Overflows ? -1 : uniform(random);
        }
        for (double& y : output) {
            // Targets lie between 0.1 and 0.9, inside the sigmoid's range.
            y = 0.5 + 0.4 * uniform(random);
        }
        net.AddPattern(input, output);
    }
    if (c.Tests) {
        net.SetTestCount(3);
        for (int r = 0; r < 3; ++r) {
            for (int i = 0; i < c.Shape.front(); ++i) {
                net.SetTestInput(r, i, uniform(random));
            }
            // Only the first output of each test row is set.
            net.SetTestOutput(r, 0, 0.5);
        }
    }
    if (c.OwnWeights || c.Overflows) {
        net.ContinueTeach = true;
        net.CurrentEpoch = 1;
        for (int a = 1; a < net.LayersCount(); ++a) {
            for (int j = 0; j < net.Layers(a).NeuronsCount(); ++j) {
                for (double& w : net.Layers(a).Neuron(j).Weights) {
                    w = c.Overflows && a == 1 && j == 1 ? 500 : uniform(random);
                }
            }
        }
    }
    net.SetEpochCount(c.Epochs);
    // The handler keeps a plain pointer to the TTaught; it stays valid because the TTaught lives
    // on the heap and only the unique_ptr holding it is moved out.
    TTaught* self = t.get();
    if (c.ErrorGoal > 0 || c.HandlerNudges || c.Tests || c.HandlerChangesRates || c.HandlerRebuildsAndStops ||
        c.HandlerThrows) {
        // Only the nudging handler touches neurons, so only it is declared to see them; the others
        // change rates, rebuild the layers or throw without reading neurons.
        net.EpochHandlerSeesNeurons = c.HandlerNudges;
        net.OnEpochPassed = [self, c](TNeuralNetBP& n) {
            ++self->Epochs;
            if (c.ErrorGoal > 0 && n.CurrentMaxTeachError < c.ErrorGoal) {
                n.StopTeach = true;
            }
            if (c.HandlerNudges) {
                // 1/1024 is a power of two, so the step is exact and both copies move the weight
                // identically.
                n.Layers(1).Neuron(0).Weights[0] += 1.0 / 1024;
            }
            if (c.HandlerChangesRates) {
                n.SetTeachRate(n.TeachRate() * 0.9);
                n.SetMomentum(n.Momentum() * 0.95);
                n.SetAlpha(n.Alpha() + 0.05);
                n.IdentError = n.CurrentMaxTeachError;
            }
            if (c.HandlerRebuildsAndStops && n.CurrentEpoch == 4) {
                // Rebuilding from inside the handler replaces the whole network with a smaller one
                // in the middle of teaching, and StopTeach asks teaching to end.
                n.ResetLayers();
                for (int count : {c.Shape.front(), 2, c.Shape.back()}) {
                    n.AddLayer(count);
                }
                n.StopTeach = true;
            }
            if (c.HandlerThrows && n.CurrentEpoch == 5) {
                throw rt::Exception("the handler gives up");
            }
        };
    }
    // Every network counts its OnAfterTeach calls, so a run that ends in an error can be told
    // apart from one that finishes.
    net.OnAfterTeach = [self](TNeuralNetBP&) { ++self->AfterTeach; };
    return t;
}

void ExpectSame(const TTaught& alone, const TTaught& packed, const std::string& where)
{
    const TNeuralNetBP& a = *alone.Net;
    const TNeuralNetBP& p = *packed.Net;
    for (int l = 0; l < a.LayersCount(); ++l) {
        for (int j = 0; j < a.Layers(l).NeuronsCount(); ++j) {
            const TNeuronBP& x = a.LayerBP(l).NeuronBP(j);
            const TNeuronBP& y = p.LayerBP(l).NeuronBP(j);
            const std::string at = where + ", layer " + std::to_string(l) + ", neuron " + std::to_string(j);
            // Doubles are compared with EXPECT_EQ, so the packed result must be bit-identical and
            // not merely close.
            EXPECT_EQ(x.Weights, y.Weights) << at;
            EXPECT_EQ(x.LastWeightChanges, y.LastWeightChanges) << at;
            EXPECT_EQ(x.Output, y.Output) << at;
            EXPECT_EQ(x.Delta, y.Delta) << at;
        }
    }
    EXPECT_EQ(a.CurrentEpoch, p.CurrentEpoch) << where;
    EXPECT_EQ(a.CurrentMaxTeachError, p.CurrentMaxTeachError) << where;
    EXPECT_EQ(a.CurrentMidTeachError, p.CurrentMidTeachError) << where;
    EXPECT_EQ(a.CurrentMaxTestError, p.CurrentMaxTestError) << where;
    EXPECT_EQ(a.TeachIdentified, p.TeachIdentified) << where;
    EXPECT_EQ(a.TeachStopped, p.TeachStopped) << where;
    EXPECT_EQ(a.PatternOrder, p.PatternOrder) << where;
    EXPECT_EQ(a.Desired, p.Desired) << where;
    EXPECT_EQ(alone.Epochs, packed.Epochs) << where;
    EXPECT_EQ(alone.AfterTeach, packed.AfterTeach) << where;
}

// No error gives the empty string, the same entry recorded for a network taught alone without
// error.
std::string MessageOf(const std::exception_ptr& error)
{
    if (!error) {
        return "";
    }
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    }
}

// Every network of `cases` taught alone and side by side, from the same data and seeds.
void ExpectPacksTeachAsAlone(const std::vector<TNetCase>& cases, TProcessor processor, const std::string& name)
{
    // Three seeds per case; network k of a case gets data k + 1 and seed seed + k, so the networks
    // of one pack differ from each other.
    for (const std::uint64_t seed : {1ull, 99ull, 123456789ull}) {
        std::vector<std::unique_ptr<TTaught>> alone, packed;
        std::vector<std::string> aloneErrors;
        for (std::size_t k = 0; k < cases.size(); ++k) {
            alone.push_back(Make(cases[k], static_cast<unsigned>(k + 1), seed + k));
            packed.push_back(Make(cases[k], static_cast<unsigned>(k + 1), seed + k));
            // A failure of the alone network is stored as its message, so the packed run can be
            // checked to fail the same way.
            try {
                alone.back()->Net->Teach();
                aloneErrors.emplace_back();
            } catch (const std::exception& e) {
                aloneErrors.emplace_back(e.what());
            }
        }
        std::vector<TNeuralNetBP*> nets;
        for (const auto& t : packed) {
            nets.push_back(t->Net.get());
        }
        // Teach returns one exception pointer per network in the order given, empty where that
        // network finished.
        const std::vector<std::exception_ptr> errors = TPackTeacher::Teach(nets, processor);
        ASSERT_EQ(errors.size(), cases.size());
        for (std::size_t k = 0; k < cases.size(); ++k) {
            const std::string where = name + ", seed " + std::to_string(seed) + ", network " + std::to_string(k);
            EXPECT_EQ(MessageOf(errors[k]), aloneErrors[k]) << where;
            ExpectSame(*alone[k], *packed[k], where);
        }
    }
}

TEST(PackTeacher, EveryNetworkOfAPackEndsAsIfTaughtAlone)
{
    const std::vector<int> signal{4, 4, 4, 1};
    const struct {
        const char* name;
        std::vector<TNetCase> nets;
    } cases[] = {
        // Six of the signal's shape: a full pack and part of one, stopping at different epochs.
        {"signal shape",
         {{signal, 46, 30},
          {signal, 46, 30, 1.3, 0.2},
          {signal, 46, 12},
          {signal, 46, 30, 0.7, 0.05, true},
          {signal, 46, 7},
          {signal, 46, 30}}},
        {"short patterns", {{signal, 6, 40}, {signal, 6, 40, 2.0}, {signal, 6, 40}, {signal, 6, 3}}},
        // Events: an error goal met early, test patterns, a handler that moves a weight, an
        // overflow that ends one network in its first epoch, and a network of another shape.
        {"events",
         {{{3, 5, 2}, 6, 60, 1, 0.5, false, false, 0.02},
          {{3, 5, 2}, 6, 20, 1, 0.1, false, false, 0, true},
          {{3, 5, 2}, 6, 20, 1, 0.1, true, false, 0, false, true},
          {{3, 5, 2}, 6, 20, 1, 0.1, false, true},
          {{2, 7, 3, 1}, 5, 20},
          {{3, 5, 2}, 6, 20}}},
        {"handlers that see no neurons",
         {{.Shape = {3, 5, 2}, .Epochs = 20, .HandlerChangesRates = true},
          {.Shape = {3, 5, 2}, .Epochs = 20, .HandlerRebuildsAndStops = true},
          {.Shape = {3, 5, 2}, .Epochs = 20, .HandlerThrows = true},
          {.Shape = {3, 5, 2}, .Epochs = 20}}},
    };
    // Every case runs on both processor paths, and the label says which path RunsAvx2 reports for
    // it.
    for (const TProcessor processor : {TProcessor::Avx2, TProcessor::TwoLanes}) {
        for (const auto& c : cases) {
            ExpectPacksTeachAsAlone(c.nets, processor,
                                    std::string(c.name) + (RunsAvx2(processor) ? ", AVX2" : ", two lanes"));
        }
    }
}

TEST(PackTeacher, AnOverflowIsTheFailingNetworksOwn)
{
    std::vector<std::unique_ptr<TTaught>> taught;
    taught.push_back(Make({{3, 5, 2}, 6, 20}, 1, 5));
    taught.push_back(Make({{3, 5, 2}, 6, 20, 1, 0.1, false, true}, 2, 6));
    std::vector<TNeuralNetBP*> nets{taught[0]->Net.get(), taught[1]->Net.get()};
    const std::vector<std::exception_ptr> errors = TPackTeacher::Teach(nets);
    // The first network finishes untouched by its neighbour's overflow: its after-teach handler
    // runs once and its epoch counter stands at 21 after 20 epochs, while the failing network
    // never reaches its after-teach handler.
    EXPECT_FALSE(errors[0]);
    EXPECT_EQ(MessageOf(errors[1]), "Floating point overflow");
    EXPECT_EQ(taught[0]->AfterTeach, 1);
    EXPECT_EQ(taught[0]->Net->CurrentEpoch, 21);
    EXPECT_EQ(taught[1]->AfterTeach, 0);
}

}  // namespace
