#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace analysis {

// What the chart windows read from the active calculation window.
struct TCalculationView {
    std::int32_t Decimals = 4;
    bool LongTermNoData = true;
    // The long-term prices, oldest first: the ten long-term boxes or up to fifty loaded prices.
    std::vector<double> LongLoadedSeries;
};

// The active calculation window as the chart windows see it, read when they show and build;
// nullopt while no calculation window is open.
using TCalculationSource = std::function<std::optional<TCalculationView>()>;

}  // namespace analysis
