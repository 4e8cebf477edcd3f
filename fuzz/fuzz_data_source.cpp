/*
 * Loads arbitrary text as the neural network's data source with the signal network's settings and
 * normalises its fields. It then requires every normalised value to be a number. Any runtime
 * exception while loading or normalising counts as a refused input, not a failure.
 */
#include "FuzzSupport.h"
#include "calc/SignalNetwork.h"
#include "neural/NeuralNetExtended.h"
#include "runtime/Exceptions.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(fuzz::TextOf(data, size));
    // Wide headers build wide networks; the program's own files have five columns.
    if (neural::TNeuroDataSource::FieldsInLine(text.substr(0, text.find('\n'))) > 64) {
        return 0;
    }
    neural::TNeuralNetExtended net(nullptr);
    calc::ApplySignalNetworkSettings(net);
    try {
        net.LoadSourceText(text);
        net.NormalizeFields();
        for (int k = 0; k < net.FieldsCount(); ++k) {
            for (double value : net.Fields(k).Data) {
                fuzz::Require(!std::isnan(value), "normalised values are numbers");
            }
        }
    } catch (const rt::Exception&) {
    }
    return 0;
}
