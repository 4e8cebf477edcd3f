#pragma once

#include "neural/NeuralBaseComp.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace neural {

// Where a teaching pass keeps networks' values in flat arrays instead of neuron objects.
//
// Layer a's outputs and deltas start at unit Unit[a]; its weights at Weight[a], stored by input:
// input i's weight in neuron j is weight WeightOf(a, i, j), the bias weights the last row
// (i = Size[a - 1]). Width[a] is Size[a] rounded up to whole lanes, so that one lane operation
// serves several neurons of a layer; the padding neurons have no weights and no delta.
//
// Every value holds `Lanes` networks side by side: value e of network l at e * Lanes + l, so that
// one lane operation serves the same step of several networks.
struct TFlatLayout {
    TFlatLayout() = default;
    // `sizes`: neurons per layer; `padTo`: the lane width a layer's neurons are padded to.
    TFlatLayout(const std::vector<std::size_t>& sizes, std::size_t padTo, std::size_t lanes);

    std::vector<std::size_t> Size, Width;
    std::vector<std::size_t> Unit, Weight;  // one more than the layers: the last holds the total
    std::size_t Lanes = 1;

    std::size_t Layers() const { return Size.size(); }
    std::size_t WeightOf(std::size_t a, std::size_t i, std::size_t j) const { return Weight[a] + i * Width[a] + j; }
};

// The values of a layout: every network's weights, last weight changes, outputs and deltas.
struct TFlatValues {
    TVectorFloat Weights, LastChanges, Outputs, Deltas;

    // All zero, in the layout's sizes.
    void Reset(const TFlatLayout& layout);
    // Network `lane`'s values from its neuron objects, and back. The layers must be TLayerBP of
    // TNeuronBP with full weight rows, of the layout's sizes (teaching checks them).
    void Load(const TFlatLayout& layout, const std::vector<std::unique_ptr<TLayer>>& layers, std::size_t lane);
    void Store(const TFlatLayout& layout, const std::vector<std::unique_ptr<TLayer>>& layers, std::size_t lane) const;
    // Every value of network `lane` set to 0.
    void Clear(const TFlatLayout& layout, std::size_t lane);
};

// The neurons per layer of a network.
std::vector<std::size_t> LayerSizes(const TNeuralNet& net);

}  // namespace neural
