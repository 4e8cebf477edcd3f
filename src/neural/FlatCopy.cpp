/*
 * Lays networks' values out in flat, lane-interleaved arrays and moves them between those arrays
 * and the neuron objects. A TFlatLayout is built once from the layer sizes, the padding width and
 * the lane count. TFlatValues::Reset then sizes and zeroes the arrays from it. Load copies one
 * network's neurons into its lane, and Store copies them back, both through the layout's offsets;
 * Clear zeroes a single lane.
 */
#include "neural/FlatCopy.h"

namespace neural {

TFlatLayout::TFlatLayout(const std::vector<std::size_t>& sizes, std::size_t padTo, std::size_t lanes)
    : Size(sizes), Width(sizes.size(), 0), Unit(sizes.size() + 1, 0), Weight(sizes.size() + 1, 0), Lanes(lanes)
{
    for (std::size_t a = 0; a < Size.size(); ++a) {
        // Offsets accumulate layer by layer. For sizes {2, 3, 1} and padTo 2 this gives Width =
        // {2, 4, 2}, Unit = {0, 2, 6, 8} and Weight = {0, 0, 12, 20}: layer 0 adds no weights, and
        // layer 1 takes 3 rows (2 inputs and the bias) of width 4.
        Width[a] = (Size[a] + padTo - 1) / padTo * padTo;
        Unit[a + 1] = Unit[a] + Width[a];
        Weight[a + 1] = Weight[a] + (a == 0 ? 0 : Width[a] * (Size[a - 1] + 1));
    }
}

void TFlatValues::Reset(const TFlatLayout& layout)
{
    // Totals come from the last entries of Weight and Unit, times Lanes. Padding slots stay zero
    // afterwards, because Load and Store touch only real neurons.
    Weights.assign(layout.Weight.back() * layout.Lanes, 0.0);
    LastChanges.assign(Weights.size(), 0.0);
    Outputs.assign(layout.Unit.back() * layout.Lanes, 0.0);
    Deltas.assign(Outputs.size(), 0.0);
}

void TFlatValues::Load(const TFlatLayout& layout, const std::vector<std::unique_ptr<TLayer>>& layers, std::size_t lane)
{
    const std::size_t lanes = layout.Lanes;
    for (std::size_t a = 0; a < layout.Layers(); ++a) {
        // Layer 0 has no weights; every other layer copies one row per input of the previous layer
        // plus the bias row, so each neuron needs that many weights and last changes.
        const std::size_t rows = a == 0 ? 0 : layout.Size[a - 1] + 1;
        for (std::size_t j = 0; j < layout.Size[a]; ++j) {
            const auto& neuron = static_cast<const TNeuronBP&>(*layers[a]->Neurons[j]);
            Outputs[(layout.Unit[a] + j) * lanes + lane] = neuron.Output;
            Deltas[(layout.Unit[a] + j) * lanes + lane] = neuron.Delta;
            for (std::size_t i = 0; i < rows; ++i) {
                Weights[layout.WeightOf(a, i, j) * lanes + lane] = neuron.Weights[i];
                LastChanges[layout.WeightOf(a, i, j) * lanes + lane] = neuron.LastWeightChanges[i];
            }
        }
    }
}

void TFlatValues::Store(const TFlatLayout& layout, const std::vector<std::unique_ptr<TLayer>>& layers,
                        std::size_t lane) const
{
    const std::size_t lanes = layout.Lanes;
    for (std::size_t a = 0; a < layout.Layers(); ++a) {
        const std::size_t rows = a == 0 ? 0 : layout.Size[a - 1] + 1;
        for (std::size_t j = 0; j < layout.Size[a]; ++j) {
            auto& neuron = static_cast<TNeuronBP&>(*layers[a]->Neurons[j]);
            neuron.Output = Outputs[(layout.Unit[a] + j) * lanes + lane];
            neuron.Delta = Deltas[(layout.Unit[a] + j) * lanes + lane];
            for (std::size_t i = 0; i < rows; ++i) {
                neuron.Weights[i] = Weights[layout.WeightOf(a, i, j) * lanes + lane];
                neuron.LastWeightChanges[i] = LastChanges[layout.WeightOf(a, i, j) * lanes + lane];
            }
        }
    }
}

void TFlatValues::Clear(const TFlatLayout& layout, std::size_t lane)
{
    for (TVectorFloat* values : {&Weights, &LastChanges, &Outputs, &Deltas}) {
        // Strides by Lanes from the lane's own slot: with 4 lanes, lane 1 clears elements 1, 5, 9
        // and onward.
        for (std::size_t e = lane; e < values->size(); e += layout.Lanes) {
            (*values)[e] = 0;
        }
    }
}

std::vector<std::size_t> LayerSizes(const TNeuralNet& net)
{
    std::vector<std::size_t> sizes;
    sizes.reserve(static_cast<std::size_t>(net.LayersCount()));
    for (int a = 0; a < net.LayersCount(); ++a) {
        // Layers(a) raises the range error for an empty layer slot, so a network with an unfilled
        // layer fails here.
        sizes.push_back(net.Layers(a).Neurons.size());
    }
    return sizes;
}

}  // namespace neural
