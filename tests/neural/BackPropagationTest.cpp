/*
 * Checks TNeuralNetBP teaching: one step against central-difference gradients, the pattern error,
 * the order of teach events and stopping, teaching and test statistics, and the shuffled pattern
 * order of each epoch. The unrolled forward pass and the lane-based teaching passes are compared
 * exactly with the neuron objects' own CalcOutput and step methods. Overflow, NaN and pattern
 * widths that do not fit the layers must raise their exceptions before any epoch runs.
 */
#include "Expect.h"
#include "neural/NeuralNetBP.h"
#include "runtime/Random.h"

#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <random>

using namespace neural;

namespace {

// A 2-2-1 network with chosen weights and one pattern.
void Build(TNeuralNetBP& net, double alpha)
{
    net.SetAlpha(alpha);
    net.ResetLayers();
    net.AddLayer(2);
    net.AddLayer(2);
    net.AddLayer(1);
    const double weights[3][3] = {{0.3, -0.2, 0.1}, {-0.4, 0.25, 0.05}, {0.6, -0.5, 0.2}};
    for (int j = 0; j < 2; ++j) {
        // Each upper neuron gets three weights over a lower layer of two neurons, replacing what
        // AddLayer left.
        net.LayerBP(1).NeuronBP(j).Weights.assign(weights[j], weights[j] + 3);
    }
    net.LayerBP(2).NeuronBP(0).Weights.assign(weights[2], weights[2] + 3);
    // The only pattern: inputs 0.7 and 0.2, desired output 0.9.
    net.AddPattern({0.7, 0.2}, {0.9});
}

void Rebuild(TNeuralNetBP& net, const std::vector<int>& counts)
{
    // Touches only the layers; Alpha, patterns and handlers stay, which the width tests rely on.
    net.ResetLayers();
    for (int count : counts) {
        net.AddLayer(count);
    }
}

double ErrorAt(TNeuralNetBP& net)
{
    // Forward pass of pattern 0 only: weights are read, never changed.
    net.SetInputsFromPattern(0);
    net.SetDesiredFromPattern(0);
    net.Propagate();
    return net.PatternError();
}

TEST(BackPropagation, OneStepMovesEveryWeightAgainstTheNumericalGradient)
{
    TNeuralNetBP net(nullptr);
    Build(net, 1.7);
    // Central differences of the pattern error at the starting weights.
    std::vector<double*> weights;
    // Layer 0 is the input layer and carries no weights.
    for (int a = 1; a < 3; ++a) {
        for (int j = 0; j < net.Layers(a).NeuronsCount(); ++j) {
            for (double& w : net.LayerBP(a).NeuronBP(j).Weights) {
                weights.push_back(&w);
            }
        }
    }
    std::vector<double> start;
    std::vector<double> gradient;
    for (double* w : weights) {
        // Central difference (E(w+h) - E(w-h)) / 2h; restoring each weight before the next keeps
        // every derivative at the starting point.
        const double h = 1e-6;
        const double saved = *w;
        *w = saved + h;
        const double up = ErrorAt(net);
        *w = saved - h;
        const double down = ErrorAt(net);
        *w = saved;
        start.push_back(saved);
        gradient.push_back((up - down) / (2 * h));
    }

    net.SetTeachRate(0.3);
    net.SetMomentum(0.9);  // no earlier change yet, so momentum adds nothing to the first step
    net.SetEpochCount(1);
    net.ContinueTeach = true;
    // ContinueTeach from epoch 1 teaches from the chosen weights; the comparison below needs them
    // kept.
    net.CurrentEpoch = 1;
    net.Teach();
    for (std::size_t i = 0; i < weights.size(); ++i) {
        // Teach rate 0.3: each weight must move by -0.3 times its gradient.
        EXPECT_NEAR(*weights[i], start[i] - 0.3 * gradient[i], 1e-9) << "weight " << i;
    }
    // CurrentEpoch ends one past the last epoch taught.
    EXPECT_EQ(net.CurrentEpoch, 2);

    // The change is remembered for the momentum of the next step.
    const double firstChange = *weights[0] - start[0];
    // Neuron 0's first weight is the one weights[0] points to.
    EXPECT_NEAR(net.LayerBP(1).NeuronBP(0).GetLastWeightChange(0), firstChange, 1e-15);
}

TEST(BackPropagation, PatternErrorIsHalfTheSquaredDistance)
{
    TNeuralNetBP net(nullptr);
    net.ResetLayers();
    net.AddLayer(1);
    net.AddLayer(2);
    net.Layers(1).Neuron(0).Output = 0.2;
    net.Layers(1).Neuron(1).Output = 0.9;
    net.Desired = {0, 1};
    // Worked: ((0.2 - 0)² + (0.9 - 1)²) / 2 = (0.04 + 0.01) / 2 = 0.025.
    EXPECT_DOUBLE_EQ(net.PatternError(), 0.025);
}

TEST(BackPropagation, StopTeachInEpochSevenEndsThatEpochWithoutAfterTeach)
{
    TNeuralNetBP net(nullptr);
    // A fixed seed repeats the random start weights and pattern orders.
    net.Random.SeedSource = rt::Random::FixedSeed(1234);
    Build(net, 1);
    std::vector<std::string> events;
    net.OnBeforeTeach = [&](TNeuralNetBP&) { events.push_back("before"); };
    net.OnEpochPassed = [&](TNeuralNetBP& sender) {
        events.push_back("epoch");
        // Stopping from epoch 7's handler ends teaching there, with TeachStopped set.
        if (sender.CurrentEpoch == 7) {
            sender.StopTeach = true;
        }
    };
    net.OnAfterTeach = [&](TNeuralNetBP&) { events.push_back("after"); };
    net.Teach();
    EXPECT_EQ(net.CurrentEpoch, 7);
    EXPECT_TRUE(net.TeachStopped);
    // One "before" and seven "epoch": a stopped run skips OnAfterTeach.
    EXPECT_EQ(events.size(), 8u);
    EXPECT_EQ(events.front(), "before");
    EXPECT_EQ(events.back(), "epoch");
}

TEST(BackPropagation, ContinueAfterACompleteRunTeachesNothing)
{
    TNeuralNetBP net(nullptr);
    net.Random.SeedSource = rt::Random::FixedSeed(1234);
    Build(net, 1);
    net.SetEpochCount(20);
    int after = 0;
    int epochs = 0;
    net.OnAfterTeach = [&](TNeuralNetBP&) { ++after; };
    net.OnEpochPassed = [&](TNeuralNetBP&) { ++epochs; };
    net.Teach();
    EXPECT_EQ(net.CurrentEpoch, 21);
    EXPECT_EQ(epochs, 20);
    const auto weights = net.LayerBP(2).NeuronBP(0).Weights;
    net.ContinueTeach = true;
    // From epoch 21 with 20 epochs set no epoch runs and the weights stay, yet OnAfterTeach fires
    // again, making after 2.
    net.Teach();
    EXPECT_EQ(epochs, 20);
    EXPECT_EQ(after, 2);
    EXPECT_EQ(net.LayerBP(2).NeuronBP(0).Weights, weights);
}

TEST(BackPropagation, TeachingStatisticsAndIdentification)
{
    TNeuralNetBP net(nullptr);
    net.Random.SeedSource = rt::Random::FixedSeed(1234);
    Build(net, 1);
    net.SetEpochCount(3);
    net.Teach();
    // One pattern has only the order {0}.
    EXPECT_EQ(net.PatternOrder, TVectorInt{0});
    EXPECT_EQ(net.TeachIdentified, 0) << "IdentError 0 identifies nothing";
    EXPECT_DOUBLE_EQ(net.CurrentMidTeachError, net.CurrentMaxTeachError) << "one pattern";

    // Two test patterns wanting 0.9 and 0.1 cannot both be met exactly, so the mean test error is
    // expected above 0.
    net.IdentError = 1;
    net.SetTestCount(2);
    net.SetTestInput(0, 0, 0.7);
    net.SetTestInput(0, 1, 0.2);
    net.SetTestOutput(0, 0, 0.9);
    net.SetTestOutput(1, 0, 0.1);
    net.Test();
    EXPECT_EQ(net.TestIdentified, 2);
    EXPECT_GE(net.CurrentMaxTestError, net.CurrentMidTestError);
    EXPECT_GT(net.CurrentMidTestError, 0);
}

TEST(BackPropagation, TeachingWithoutPatternsIsRefused)
{
    TNeuralNetBP net(nullptr);
    net.ResetLayers();
    net.AddLayer(2);
    net.AddLayer(1);
    // Refused before the first epoch, so CurrentEpoch stays 0.
    EXPECT_THROW(net.Teach(), rt::Exception);
    EXPECT_EQ(net.CurrentEpoch, 0);
}

TEST(BackPropagation, EveryEpochOrderIsAUniformPermutation)
{
    TNeuralNetBP net(nullptr);
    net.Random.SeedSource = rt::Random::FixedSeed(1234);
    net.ResetLayers();
    net.AddLayer(1);
    net.AddLayer(1);
    // Three patterns give 3! = 6 orders; over 6000 epochs each is expected about 1000 times,
    // within 150.
    for (int i = 0; i < 3; ++i) {
        net.AddPattern({0.1 * i}, {0.5});
    }
    std::map<TVectorInt, int> seen;
    net.SetEpochCount(6000);
    // Keyed by the whole order vector, so each distinct permutation is counted apart.
    net.OnEpochPassed = [&](TNeuralNetBP& sender) { ++seen[sender.PatternOrder]; };
    net.Teach();
    ASSERT_EQ(seen.size(), 6u);
    for (const auto& [order, count] : seen) {
        EXPECT_NEAR(count, 1000, 150);
    }
}

TEST(BackPropagation, UnrolledForwardPassEqualsEveryNeuronsCalcOutput)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<double> uniform(-2, 2);
    // Four-wide layers take the unrolled sum, the others the general loop; some shapes mix both.
    const std::vector<std::vector<int>> shapes{{4, 4, 4, 1}, {3, 5, 2}, {4, 3, 4, 1}, {6, 4, 2}, {1, 1}};
    for (const auto& shape : shapes) {
        TNeuralNetBP net(nullptr);
        net.SetAlpha(0.37);
        Rebuild(net, shape);
        for (int a = 1; a < net.LayersCount(); ++a) {
            for (int j = 0; j < net.Layers(a).NeuronsCount(); ++j) {
                for (double& w : net.Layers(a).Neuron(j).Weights) {
                    w = uniform(random);
                }
            }
        }
        TVectorFloat input(static_cast<std::size_t>(shape[0]));
        for (double& x : input) {
            x = uniform(random);
        }
        // Outputs are copied first because CalcOutput below overwrites each neuron's Output.
        net.Compute(input);
        std::vector<TVectorFloat> outputs(static_cast<std::size_t>(net.LayersCount()));
        for (int a = 0; a < net.LayersCount(); ++a) {
            for (int j = 0; j < net.Layers(a).NeuronsCount(); ++j) {
                outputs[static_cast<std::size_t>(a)].push_back(net.Layers(a).Neuron(j).Output);
            }
        }
        for (int a = 1; a < net.LayersCount(); ++a) {
            for (int j = 0; j < net.Layers(a).NeuronsCount(); ++j) {
                TNeuron& neuron = net.Layers(a).Neuron(j);
                neuron.CalcOutput(outputs[static_cast<std::size_t>(a) - 1]);
                // Exact equality: the unrolled sum must round as the general loop does.
                EXPECT_EQ(neuron.Output, outputs[static_cast<std::size_t>(a)][static_cast<std::size_t>(j)])
                    << shape.size() << " layers from " << shape[0] << ": layer " << a << ", neuron " << j;
            }
        }
    }
}

// Transfer and Derivative of its own: teaching must call them instead of the logistic pair, and
// for real neurons only.
class SteepTransferNet : public TNeuralNetBP {
public:
    using TNeuralNetBP::TNeuralNetBP;
    double Transfer(double x) const override
    {
        ++transfers;
        // Maps into (0.1, 0.9), a range the logistic pair does not have, so using the wrong pair
        // shows.
        return 0.8 * TNeuralNetBP::Transfer(3 * x) + 0.1;
    }
    // Takes the output y: with s = (y - 0.1) / 0.8 this is 3 × 0.8 × s(1 - s), the slope of
    // Transfer.
    double Derivative(double y) const override { return 3 * (y - 0.1) * (0.9 - y) / 0.8; }
    // Mutable because Transfer is const.
    mutable long transfers = 0;
};

// Teaches 40 epochs of 5 patterns and takes the same steps through the neuron objects' own
// passes: every weight, change, output and delta must come out the same.
void ExpectTeachingTakesTheObjectsSteps(bool steep, TProcessor processor)
{
    // Layers of 1 to 9 neurons fill whole lanes, part of one, or several.
    const std::vector<std::vector<int>> shapes{{4, 4, 4, 1}, {3, 5, 2}, {6, 9, 3}, {1, 1}, {2, 3, 4, 1}};
    const std::string way = steep ? "own transfer" : RunsAvx2(processor) ? "AVX2" : "two lanes";
    for (const auto& shape : shapes) {
        // Reseeded per shape, so each shape's weights and patterns do not depend on earlier
        // shapes.
        std::mt19937 random(3);
        std::uniform_real_distribution<double> uniform(-1, 1);
        const auto make = [&] {
            auto net = steep ? std::make_unique<SteepTransferNet>(nullptr) : std::make_unique<TNeuralNetBP>(nullptr);
            net->Processor = processor;
            net->SetAlpha(1.7);
            Rebuild(*net, shape);
            return net;
        };
        auto taught = make();
        auto stepped = make();
        for (int a = 1; a < taught->LayersCount(); ++a) {
            for (int j = 0; j < taught->Layers(a).NeuronsCount(); ++j) {
                for (double& w : taught->Layers(a).Neuron(j).Weights) {
                    w = uniform(random);
                }
                // Both nets start from the same weights.
                stepped->Layers(a).Neuron(j).Weights = taught->Layers(a).Neuron(j).Weights;
            }
        }
        for (int p = 0; p < 5; ++p) {
            TVectorFloat input(static_cast<std::size_t>(shape.front())), output(static_cast<std::size_t>(shape.back()));
            for (double& x : input) {
                x = uniform(random);
            }
            for (double& y : output) {
                // Desired outputs 0.5 ± 0.4 stay inside (0.1, 0.9), reachable by both transfers.
                y = 0.5 + 0.4 * uniform(random);
            }
            taught->AddPattern(input, output);
            stepped->AddPattern(input, output);
        }
        std::vector<TVectorInt> orders;
        // The recorded orders let the stepped net replay the same sequence.
        taught->OnEpochPassed = [&](TNeuralNetBP& net) { orders.push_back(net.PatternOrder); };
        taught->EpochHandlerSeesNeurons = false;
        taught->ContinueTeach = true;
        // As in the gradient test, continuing from epoch 1 keeps the weights set above.
        taught->CurrentEpoch = 1;
        taught->SetEpochCount(40);
        taught->Teach();
        if (steep) {
            long neurons = 0;
            for (std::size_t a = 1; a < shape.size(); ++a) {
                neurons += shape[a];
            }
            // Worked: {4, 4, 4, 1} has 4 + 4 + 1 = 9 neurons above the inputs, so 40 × 5 × 9 =
            // 1800 calls.
            EXPECT_EQ(static_cast<SteepTransferNet&>(*taught).transfers, 40 * 5 * neurons)
                << "one call per neuron and pattern";
        }

        ASSERT_EQ(orders.size(), 40u);
        for (const TVectorInt& order : orders) {
            for (int p : order) {
                // Forward pass, deltas and weight update per pattern in the recorded order: the
                // steps Teach must match.
                stepped->SetInputsFromPattern(p);
                stepped->SetDesiredFromPattern(p);
                stepped->Propagate();
                stepped->ComputeDeltas();
                stepped->AdjustWeights();
            }
        }
        for (int a = 1; a < taught->LayersCount(); ++a) {
            for (int j = 0; j < taught->Layers(a).NeuronsCount(); ++j) {
                const TNeuronBP& t = taught->LayerBP(a).NeuronBP(j);
                const TNeuronBP& s = stepped->LayerBP(a).NeuronBP(j);
                const std::string where = way + ", " + std::to_string(shape.size()) + " layers from " +
                                          std::to_string(shape[0]) + ": layer " + std::to_string(a) + ", neuron " +
                                          std::to_string(j);
                // Exact equality: the lane passes must round exactly as the object steps do.
                EXPECT_EQ(t.Weights, s.Weights) << where;
                EXPECT_EQ(t.LastWeightChanges, s.LastWeightChanges) << where;
                EXPECT_EQ(t.Output, s.Output) << where;
                EXPECT_EQ(t.Delta, s.Delta) << where;
            }
        }
    }
}

TEST(BackPropagation, TeachingInFourLanesTakesTheStepsOfTheNeuronObjects)
{
    // Skipped rather than running AVX2 instructions on a processor without them.
    if (!ProcessorHasAvx2()) {
        GTEST_SKIP() << "this processor has no AVX2";
    }
    ExpectTeachingTakesTheObjectsSteps(false, TProcessor::Avx2);
}

TEST(BackPropagation, TeachingInTwoLanesTakesTheStepsOfTheNeuronObjects)
{
    ExpectTeachingTakesTheObjectsSteps(false, TProcessor::TwoLanes);
}

TEST(BackPropagation, TeachingThroughAnOwnTransferTakesTheStepsOfTheNeuronObjects)
{
    // BestProcessor runs on every machine, so the override is checked everywhere.
    ExpectTeachingTakesTheObjectsSteps(true, BestProcessor());
}

TEST(BackPropagation, ExponentOverflowInTheTransferIsRaised)
{
    TNeuralNetBP alone(nullptr);  // Alpha 1
    // With Alpha 1, Transfer(-1000) needs exp(1000), which overflows a double.
    EXPECT_EQ(MessageOf<rt::EOverflow>([&] { alone.Transfer(-1000); }), "Floating point overflow");
    EXPECT_EQ(alone.Transfer(1000), 1.0) << "the exponent underflows to 0: no fault";
    // A NaN argument raises EInvalidOp instead of returning NaN.
    EXPECT_THROW(alone.Transfer(std::nan("")), rt::EInvalidOp);

    // Four inputs take the unrolled pass, three the general one; both compute and teach.
    for (int inputs : {4, 3}) {
        TNeuralNetBP net(nullptr);
        Rebuild(net, {inputs, 2, 1});
        for (double& w : net.Layers(1).Neuron(1).Weights) {
            w = 500;  // with inputs of -1 the sum is -500 x inputs + 500 <= -1000
        }
        // Worked: four inputs give -2000 + 500 = -1500, three give -1500 + 500 = -1000, both as
        // far as the overflow above.
        const TVectorFloat input(static_cast<std::size_t>(inputs), -1.0);
        EXPECT_THROW(net.Compute(input), rt::EOverflow) << inputs;

        net.AddPattern(input, {0.5});
        net.ContinueTeach = true;
        net.CurrentEpoch = 1;
        int epochs = 0;
        net.OnEpochPassed = [&](TNeuralNetBP&) { ++epochs; };
        // Output -1 marks neuron 0, so the test can see the pass reached it before neuron 1
        // overflowed.
        net.Layers(1).Neuron(0).Output = -1;
        EXPECT_THROW(net.Teach(), rt::EOverflow) << inputs;
        // The fault comes in the first epoch, so no epoch handler runs.
        EXPECT_EQ(epochs, 0);
        // 0.5 is the transfer of a zero sum: neuron 0 kept the weights Rebuild gave it.
        EXPECT_EQ(net.Layers(1).Neuron(0).Output, 0.5) << "the neuron before the fault has its new output";
    }
}

TEST(BackPropagation, TeachRefusesPatternsNotAsWideAsTheLayersBeforeTheFirstEpoch)
{
    const char* inputText = "Неправильно установлена размерность входного вектора";
    const char* outputText = "Неправильно установлена размерность выходного вектора";
    // The pattern matrices keep their widths when the layers change, until PatternCount is set.
    const struct {
        const char* what;
        std::vector<int> testsFor;  // the layers when the test patterns were sized; none if empty
        std::vector<int> patternsFor;
        std::vector<int> taught;
        const char* message;
    } cases[] = {
        {"teaching inputs", {}, {2, 1}, {3, 1}, inputText},
        {"teaching outputs", {}, {2, 1}, {2, 2}, outputText},
        {"test inputs", {3, 1}, {2, 1}, {2, 1}, inputText},
        {"test outputs", {2, 2}, {2, 1}, {2, 1}, outputText},
    };
    for (const auto& c : cases) {
        TNeuralNetBP net(nullptr);
        // Sizing test patterns under other layers leaves the test matrices at those widths.
        if (!c.testsFor.empty()) {
            Rebuild(net, c.testsFor);
            net.SetTestCount(1);
        }
        Rebuild(net, c.patternsFor);
        // Two inputs and one output fit only the {2, 1} layers.
        net.AddPattern({0.1, 0.2}, {0.3});
        Rebuild(net, c.taught);
        int epochs = 0;
        net.OnEpochPassed = [&](TNeuralNetBP&) { ++epochs; };
        // The width check comes before weights are set and before any epoch, so the handler never
        // runs, CurrentEpoch stays 0 and the first weight is still 0.
        EXPECT_EQ(MessageOf<EInOutDimensionError>([&] { net.Teach(); }), c.message) << c.what;
        EXPECT_EQ(epochs, 0) << c.what;
        EXPECT_EQ(net.CurrentEpoch, 0) << c.what;
        EXPECT_EQ(net.Layers(1).Neuron(0).Weights[0], 0.0) << c.what << ": weights not initialised";
    }
}

TEST(BackPropagation, AnEpochHandlerThatRebuildsTheNetworkIsCheckedBeforeTheNextEpoch)
{
    TNeuralNetBP net(nullptr);
    net.Random.SeedSource = rt::Random::FixedSeed(1234);
    Build(net, 1);
    net.SetEpochCount(5);
    int epochs = 0;
    net.OnEpochPassed = [&](TNeuralNetBP& sender) {
        ++epochs;
        if (sender.CurrentEpoch == 2) {
            // The output layer becomes 3 wide while desired outputs stay 1 wide; the check before
            // epoch 3 throws, so only 2 epochs ran.
            sender.AddLayer(3);  // the one-value desired outputs no longer fit
        }
    };
    EXPECT_EQ(MessageOf<EInOutDimensionError>([&] { net.Teach(); }),
              "Неправильно установлена размерность выходного вектора");
    EXPECT_EQ(epochs, 2);
}

TEST(BackPropagation, TestingNeedsLayersAndTestPatterns)
{
    TNeuralNetBP net(nullptr);
    net.ResetLayers();
    // With no layers, Test reports layer 0 out of range before looking at test patterns.
    EXPECT_EQ(MessageOf<rt::ERangeError>([&] { net.Test(); }), "Неправильно указан номер слоя 0");
    Rebuild(net, {2, 1});
    EXPECT_EQ(MessageOf<rt::Exception>([&] { net.Test(); }), "The network has no test patterns to test");
    // The refused Test leaves the mean test error at 0.
    EXPECT_EQ(net.CurrentMidTestError, 0.0);
}

}  // namespace
