/*
 * Configures a TNeuralNetExtended for the signal calculation in two stages.
 * ApplySignalNetworkSettings sets the teaching parameters. Then either PrepareSignalTeaching or
 * PrepareSignalTeachingFromText loads the training rows, from a file or from text, and
 * SetUpFieldsAndLayers sets up the columns and layers. The column settings refer to the five
 * loaded columns s1..s4 and res, so loading comes first.
 */
#include "calc/SignalNetwork.h"

namespace calc {

void ApplySignalNetworkSettings(neural::TNeuralNetExtended& net)
{
    net.SetAlpha(1);
    net.AutoInit = true;
    net.ContinueTeach = false;
    net.Epoch = true;
    net.SetEpochCount(kSignalEpochs);
    net.SetMomentum(0.9);
    net.NeuronsInLayer().Assign({"0"});
    net.SetPatternCount(0);
    net.SetTeachRate(0.1);
    net.IdentError = 0.05;
    net.MaxTeachError = net.MaxTestError = net.MidTeachError = net.MidTestError = false;
    // MaxTestErrorValue is also the margin that FinishSignal passes to Decide, so changing it
    // changes signals too.
    net.MaxTeachErrorValue = net.MaxTestErrorValue = net.MidTeachErrorValue = net.MidTestErrorValue = 0.05;
    net.TestAsValid = false;
    net.TeachIdent = false;
    net.SetTeachIdentCount(100);
    net.TestIdent = false;
    net.TestIdentCount = 0;
    net.SetUseForTeach(100);
}

namespace {

void SetUpFieldsAndLayers(neural::TNeuralNetExtended& net)
{
    // Column 4 is "res", the last column TrainingText writes, so this makes it the output.
    net.Fields(4).SetFieldType(1);
    for (int i = 0; i < 5; ++i) {
        net.Fields(i).Alpha = 0.01;
    }
    for (int i = 0; i < 5; ++i) {
        net.Fields(i).SetNormType(1);
    }
    // Teaching recomputes both from the data before it normalises.
    for (int i = 0; i < 5; ++i) {
        net.Fields(i).Max = 10;
        net.Fields(i).Min = 0;
    }
    net.ResetLayers();
    // Four inputs, two hidden layers of four neurons, and one output, rebuilt after ResetLayers on
    // every preparation.
    for (int count : {4, 4, 4, 1}) {
        net.AddLayer(count);
    }
    net.StopTeach = false;
    net.ContinueTeach = false;
}

}  // namespace

void PrepareSignalTeaching(neural::TNeuralNetExtended& net, const std::string& trainingFile)
{
    net.SourceFileName = trainingFile;
    net.LoadSourceData();
    SetUpFieldsAndLayers(net);
}

void PrepareSignalTeachingFromText(neural::TNeuralNetExtended& net, const std::string& trainingText)
{
    net.LoadSourceText(trainingText);
    SetUpFieldsAndLayers(net);
}

}  // namespace calc
