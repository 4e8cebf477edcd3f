#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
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

// Whose prices the support-and-resistance chart shows: those of the calculation window that loaded
// a price file or calculated last.
struct TPriceOrigin {
    std::string Name;         // the file's, or the window's ("Calculate (window 2)")
    bool Calculated = false;  // by a Calculate; else by loading the file
    std::string Time;         // of that Calculate or load, "14:03"
};

// "Prices of EURUSD60.csv, loaded 14:03", "Prices of Calculate (window 2), calculated 14:05 (that
// window is closed)".
inline std::string PriceOriginText(const TPriceOrigin& origin, bool windowClosed)
{
    return "Prices of " + origin.Name + (origin.Calculated ? ", calculated " : ", loaded ") + origin.Time +
           (windowClosed ? " (that window is closed)" : "");
}

}  // namespace analysis
