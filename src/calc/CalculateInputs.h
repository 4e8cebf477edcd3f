#pragma once

#include "calc/SignalPipeline.h"

#include <cstdint>
#include <optional>
#include <vector>

// Everything a Calculate takes from its window, read once before any teaching: what the user
// changes while the networks learn cannot reach the results. The command line builds the same
// inputs from a price file, so both give the same signals.
namespace calc {

struct TSignalSettings {
    std::int32_t StopLossPips = 30;
    std::int32_t TakeProfitPips = 30;
    std::int32_t Decimals = 4;

    bool operator==(const TSignalSettings&) const = default;
};

// The window's two rows of ten price boxes (oldest first), and the price history behind them.
struct TSignalRows {
    std::optional<std::vector<double>> Short;  // absent: a short-term box was empty
    std::optional<std::vector<double>> Long;   // absent: a long-term box was empty
    // When present, the long term learns from the newest (up to kLongTermPrices) of these instead
    // of its row's ten.
    std::optional<std::vector<double>> History;
};

// What loading a history gives the window: its newest ten in both rows, and the history behind
// the long term. Fewer than kMinSignalPrices raise an error.
TSignalRows LoadedRows(const std::vector<double>& history);

struct TCalculateInputs {
    std::int32_t TimeFrame = 0;
    std::int32_t StopLossPips = 0;
    std::int32_t TakeProfitPips = 0;
    std::int32_t Decimals = 4;
    std::optional<TSignalInput> Short;  // absent: a short-term box was empty
    std::optional<TSignalInput> Long;   // absent: a long-term box was empty
};

// The short term from its row; the long term from the history or its row, its prediction from the
// row's newest four prices and its levels around the row's newest. TimeFrame is left 0.
TCalculateInputs CalculateInputsOf(const TSignalSettings& settings, const TSignalRows& rows);

}  // namespace calc
