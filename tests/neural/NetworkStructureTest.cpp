/*
 * Checks how TNeuralNetBP builds its layers from the NeuronsInLayer list, the ranges its setters
 * enforce, how it stores patterns and how neurons compute outputs. Each change of the list
 * rebuilds the network and fires OnAfterInit. Back-propagation layers give every neuron one weight
 * per input plus a bias, while CreateLayers builds plain layers without a bias that compute but
 * cannot be taught. Bad counts, non-numbers and out-of-range indexes are refused with the engine's
 * messages, and where the test looks, before the network changes.
 */
#include "Expect.h"
#include "neural/NeuralNetBP.h"
#include "neural/PumpData.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>

using namespace neural;

namespace {

TEST(NetworkStructure, NewNetworkHasOneInputLayerOfNoNeurons)
{
    TNeuralNetBP net(nullptr);
    // A new network's list holds a single "0", so it has one input layer of no neurons and
    // therefore no inputs or outputs.
    EXPECT_EQ(net.NeuronsInLayer().Items(), std::vector<std::string>{"0"});
    EXPECT_EQ(net.LayersCount(), 1);
    EXPECT_EQ(net.InputNeuronsCount(), 0);
    EXPECT_EQ(net.OutputNeuronsCount(), 0);
    EXPECT_EQ(net.PatternCount(), 0);
    EXPECT_EQ(net.CurrentEpoch, 0);
    EXPECT_EQ(net.IdentError, 0.0);
}

TEST(NetworkStructure, LayersFollowTheListAndInitRunsOncePerChange)
{
    TNeuralNetBP net(nullptr);
    int inits = 0;
    int neurons = 0;
    net.OnAfterInit = [&](TNeuralNetBP&) { ++inits; };
    net.OnAfterNeuronCreated = [&](TNeuralNetBP&) { ++neurons; };
    net.ResetLayers();
    for (int count : {4, 4, 4, 1}) {
        net.AddLayer(count);
    }
    EXPECT_EQ(inits, 5);  // the reset and four additions
    // The input layer creates no neurons, and each addition rebuilds every later layer: the second
    // addition creates 4, the third 4 + 4 and the fourth 4 + 4 + 1, 21 in all.
    EXPECT_EQ(neurons, 4 + (4 + 4) + (4 + 4 + 1));
    ASSERT_EQ(net.LayersCount(), 4);
    for (int a = 1; a < 4; ++a) {
        for (int j = 0; j < net.Layers(a).NeuronsCount(); ++j) {
            // Five weights per neuron, one for each of the four neurons of the layer before plus
            // the bias; the momentum store LastWeightChanges has the same length.
            EXPECT_EQ(net.LayerBP(a).NeuronBP(j).WeightsCount(), 5);
            EXPECT_EQ(net.LayerBP(a).NeuronBP(j).LastWeightChangesCount(), 5);
        }
    }
    // Desired holds one target per output neuron.
    EXPECT_EQ(net.Desired.size(), 1u);
    // An untaught net computes with zero weights: every neuron outputs exactly 0.5.
    net.Compute({3, -1, 7, 0.2});
    EXPECT_EQ(net.TNeuralNetBP::GetOutput(0), 0.5);

    net.DeleteLayer(1);
    EXPECT_EQ(net.LayersCount(), 3);
    // Deleting the second layer makes the third follow the input layer of four, so its neurons
    // still have five weights.
    EXPECT_EQ(net.LayerBP(1).NeuronBP(0).WeightsCount(), 5);
}

TEST(NetworkStructure, BadEntriesAndIndexesAreRefused)
{
    TNeuralNetBP net(nullptr);
    EXPECT_EQ(MessageOf<ENeuronCountError>([&] { net.AddLayer(-1); }), "Неправильно указано количество нейронов");
    // The refused count leaves the list at its single entry.
    EXPECT_EQ(net.NeuronsInLayer().Count(), 1);
    EXPECT_EQ(MessageOf<rt::ERangeError>([&] { net.DeleteLayer(3); }), "Неправильно указан номер слоя 3");
    // GetOutput(0) fails because the only layer has no neurons.
    EXPECT_EQ(MessageOf<rt::ERangeError>([&] { net.GetOutput(0); }), "Неправильно указан номер нейрона 0");
    net.AddLayer(2);
    // After AddLayer(2) the list is "0", "2": the input layer still has no neurons, so a two-value
    // input does not fit.
    EXPECT_EQ(MessageOf<EInOutDimensionError>([&] {
                  net.Compute({1, 2});
              }),
              "Неправильно установлено количество входных нейронов");
    // Each neuron of layer 1 has only its bias weight (zero inputs plus one), so index 1 is
    // already past the end.
    EXPECT_EQ(MessageOf<rt::ERangeError>([&] { net.LayerBP(1).NeuronBP(0).GetWeight(1); }),
              "Неправильно указан номер веса 1");
    // A non-number entry keeps the network that was there.
    EXPECT_EQ(MessageOf<rt::EConvertError>([&] { net.NeuronsInLayer().Add("x"); }), "'x' is not a valid integer value");
    EXPECT_EQ(net.LayersCount(), 2);
}

TEST(NetworkStructure, PropertySettersApplyTheirRules)
{
    TNeuralNetBP net(nullptr);
    const struct {
        double value;
        double alpha;
        double rate;
        double momentum;
    } cases[] = {
        {20, 1.0, 0.1, 0.9}, {0.005, 1.0, 0.005, 0.005}, {0.01, 0.01, 0.01, 0.01}, {10, 10, 0.1, 0.9}, {0, 1.0, 0.1, 0},
        {1, 1, 1, 1},        {1.5, 1.5, 0.1, 0.9},       {-0.1, 1.0, 0.1, 0.9},
    };
    // A refused value does not keep the previous setting but falls back to 1 for Alpha, 0.1 for
    // the teach rate and 0.9 for the momentum; after Alpha 10, setting 0 gives 1. The rows accept
    // Alpha at 0.01 and 10 but not at 0.005 or 20, the rate at 0.005 and 1 but not at 0 or 1.5,
    // and the momentum at 0 and 1 but not at -0.1 or 1.5.
    for (const auto& c : cases) {
        net.SetAlpha(c.value);
        net.SetTeachRate(c.value);
        net.SetMomentum(c.value);
        EXPECT_EQ(net.Alpha(), c.alpha) << c.value;
        EXPECT_EQ(net.TeachRate(), c.rate) << c.value;
        EXPECT_EQ(net.Momentum(), c.momentum) << c.value;
    }
    net.SetEpochCount(0);
    // Counts below one become one.
    EXPECT_EQ(net.EpochCount(), 1);
    net.SetEpochCount(-5);
    EXPECT_EQ(net.EpochCount(), 1);
    net.SetEpochCount(7);
    EXPECT_EQ(net.EpochCount(), 7);
}

TEST(NetworkStructure, PatternsAddDeleteAndResize)
{
    TNeuralNetBP net(nullptr);
    net.ResetLayers();
    net.AddLayer(4);
    net.AddLayer(1);
    net.AddPattern({1, 2, 3, 4}, {5});
    net.AddPattern({2, 3, 4, 5}, {6});
    net.AddPattern({3, 4, 5, 6}, {7});
    // Patterns must match the input and output layer sizes, four and one here.
    EXPECT_EQ(MessageOf<EInOutDimensionError>([&] {
                  net.AddPattern({1, 2, 3}, {4});
              }),
              "Неправильно установлена размерность входного вектора");
    EXPECT_EQ(MessageOf<EInOutDimensionError>([&] {
                  net.AddPattern({1, 2, 3, 4}, {4, 5});
              }),
              "Неправильно установлена размерность выходного вектора");
    EXPECT_EQ(net.PatternCount(), 3);

    net.DeletePattern(0);
    // Deleting row 0 shifts the later rows down in both matrices together.
    EXPECT_EQ(net.InputPatterns(), (TMatrixFloat{{2, 3, 4, 5}, {3, 4, 5, 6}}));
    EXPECT_EQ(net.OutputPatterns(), (TMatrixFloat{{6}, {7}}));
    // Only rows 0 and 1 are left, so 2 is out of range.
    EXPECT_EQ(MessageOf<rt::ERangeError>([&] { net.DeletePattern(2); }), "Выход за границы массива примеров 2");

    net.SetPatternCount(-5);
    // A negative count is taken as zero and empties both matrices.
    EXPECT_EQ(net.PatternCount(), 0);
    EXPECT_TRUE(net.InputPatterns().empty());
    EXPECT_TRUE(net.OutputPatterns().empty());
}

TEST(NetworkStructure, NeuronOutputsAndLayerAssign)
{
    TNeuron plain(nullptr);
    plain.SetWeightsCount(3);
    plain.Weights = {0.5, -0.25, 0.1};
    plain.CalcOutput({1, 2});
    EXPECT_DOUBLE_EQ(plain.Output, 0.0);  // the weighted sum only: 0.5 - 0.5

    TNeuronBP neuron(nullptr);
    neuron.Weights = {0.5, -0.25, 0.1};
    neuron.TransferFunc = [](double x) { return 1 / (1 + std::exp(-x)); };
    neuron.CalcOutput({1, 2});
    // The back-propagation neuron adds the last weight as a bias, 0.5 - 0.5 + 0.1 = 0.1, and
    // passes the sum through TransferFunc.
    EXPECT_DOUBLE_EQ(neuron.Output, 1 / (1 + std::exp(-0.1)));

    TLayerBP source(3, 2);
    source.NeuronBP(0).SetWeightsCount(5);
    TLayer copy(0, 0);
    copy.Assign(source);
    // Assign takes the index and the neuron count from a back-propagation layer but not the
    // weights, so the first neuron's five weights are not carried over.
    EXPECT_EQ(copy.Index, 3);
    EXPECT_EQ(copy.NeuronsCount(), 2);
    EXPECT_EQ(copy.Neuron(0).WeightsCount(), 0);

    struct NotALayer : TPersistent {
        void Assign(const TPersistent&) override {}
    };
    EXPECT_THROW(copy.Assign(NotALayer{}), rt::EInvalidCast);
}

TEST(NetworkStructure, CreateLayersBuildsPlainLayersWithoutBias)
{
    TNeuralNetBP net(nullptr);
    net.CreateLayers({3, 2, 1});
    EXPECT_EQ(net.LayersCount(), 3);
    // Plain layers get one weight per neuron of the layer before and no bias, three and two here.
    EXPECT_EQ(net.Layers(1).Neuron(0).WeightsCount(), 3);
    EXPECT_EQ(net.Layers(2).Neuron(0).WeightsCount(), 2);
    // LayerBP refuses layers that are not back-propagation ones.
    EXPECT_THROW(net.LayerBP(1), rt::EInvalidCast);
}

TEST(NetworkStructure, PlainLayersGiveBareWeightedSumsAndAreNotTaught)
{
    TNeuralNetBP net(nullptr);
    net.CreateLayers({2, 2, 1});
    net.Layers(1).Neuron(0).Weights = {0.5, -1};
    net.Layers(1).Neuron(1).Weights = {2, 0.25};
    net.Layers(2).Neuron(0).Weights = {1, -3};
    net.Compute({2, 4});
    // -3 = 0.5·2 - 1·4 and 5 = 2·2 + 0.25·4, with no bias and no transfer function; the output is
    // then 1·(-3) - 3·5 = -18.
    EXPECT_EQ(net.Layers(1).Neuron(0).Output, -3);
    EXPECT_EQ(net.Layers(1).Neuron(1).Output, 5);
    EXPECT_EQ(net.GetOutput(0), -18);

    const std::string refused = "A network of plain neurons cannot be taught by back-propagation";
    net.AddPattern({2, 4}, {1});
    int epochs = 0;
    net.OnEpochPassed = [&](TNeuralNetBP&) { ++epochs; };
    // Teach refuses before the first epoch: the handler is not called, no epoch is counted and the
    // weights stay as they were.
    EXPECT_EQ(MessageOf<rt::EInvalidCast>([&] { net.Teach(); }), refused);
    EXPECT_EQ(epochs, 0);
    EXPECT_EQ(net.CurrentEpoch, 0);
    EXPECT_EQ(net.Layers(2).Neuron(0).Weights, (TVectorFloat{1, -3}));
    EXPECT_EQ(MessageOf<rt::EInvalidCast>([&] { net.ComputeDeltas(); }), refused);
    EXPECT_EQ(MessageOf<rt::EInvalidCast>([&] { net.AdjustWeights(); }), refused);

    // A neuron short of weights is an index error, not a read past its weights.
    net.Layers(2).Neuron(0).SetWeightsCount(1);
    EXPECT_EQ(MessageOf<rt::ERangeError>([&] { net.Compute({2, 4}); }), "Неправильно указан номер веса 1");
}

TEST(NetworkStructure, IndexErrorsCarryTheEngineTexts)
{
    TNeuralNetBP net(nullptr);
    net.ResetLayers();
    net.AddLayer(2);
    net.AddLayer(1);
    net.AddPattern({1, 2}, {3});
    // One pattern of two inputs and one output, one test row and a field of three values, so each
    // case below reaches one past the end or below zero.
    net.SetTestCount(1);
    TNeuroField field;
    field.SetValuesCount(3);
    const struct {
        const char* what;
        std::function<void()> action;
        const char* message;
    } cases[] = {
        {"pattern column", [&] { net.InputPattern(0, 2); }, "Выход за границы массива примеров 2"},
        {"pattern row", [&] { net.SetOutputPattern(1, 0, 0); }, "Выход за границы массива примеров 1"},
        {"output column", [&] { net.SetOutputPattern(0, 1, 0); }, "Выход за границы массива примеров 1"},
        {"test column", [&] { net.GetTestInput(0, -1); }, "Выход за границы массива примеров -1"},
        {"test output column", [&] { net.SetTestOutput(0, 5, 0); }, "Выход за границы массива примеров 5"},
        {"pattern to present", [&] { net.SetInputsFromPattern(4); }, "Выход за границы массива примеров 4"},
        {"desired value", [&] { net.GetDesired(1); }, "Неправильно указан номер нейрона 1"},
        {"desired value", [&] { net.SetDesired(-1, 0); }, "Неправильно указан номер нейрона -1"},
        {"momentum entry", [&] { net.LayerBP(1).NeuronBP(0).GetLastWeightChange(3); },
         "Неправильно указан номер веса 3"},
        {"field value", [&] { field.Values(3); }, "List index out of bounds (3)"},
        {"field value", [&] { field.SetValue(-1, 0); }, "List index out of bounds (-1)"},
    };
    for (const auto& c : cases) {
        // All of these are range errors, whether the message names a pattern, a neuron, a weight
        // or a list index.
        EXPECT_EQ(MessageOf<rt::ERangeError>(c.action), c.message) << c.what;
    }
}

TEST(NetworkStructure, NegativeNeuronCountsAreRefusedBeforeAnythingChanges)
{
    TNeuralNetBP net(nullptr);
    net.ResetLayers();
    net.AddLayer(2);
    net.AddLayer(1);
    const std::string refused = "Неправильно указано количество нейронов";
    // A count entered through the list is refused just like one passed to AddLayer.
    EXPECT_EQ(MessageOf<ENeuronCountError>([&] { net.NeuronsInLayer().Add("-2"); }), refused);
    EXPECT_EQ(MessageOf<ENeuronCountError>([&] { net.CreateLayers({3, -1}); }), refused);
    ASSERT_EQ(net.LayersCount(), 2);
    // The two-layer network survives both refusals: its layer 1 neurons still have two inputs plus
    // the bias.
    EXPECT_EQ(net.LayerBP(1).NeuronBP(0).WeightsCount(), 3);

    TNeuron neuron(nullptr);
    neuron.SetWeightsCount(-1);
    // Unlike a layer count, a negative weight count for a single neuron is taken as zero rather
    // than refused.
    EXPECT_EQ(neuron.WeightsCount(), 0);
}

}  // namespace
