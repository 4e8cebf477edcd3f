#pragma once

#include "calc/SignalPipeline.h"

#include <cstdint>
#include <optional>

// Everything a Calculate takes from its window, read once before any teaching: what the user
// changes while the networks learn cannot reach the results.
namespace calc {

struct TCalculateInputs {
    std::int32_t TimeFrame = 0;
    std::int32_t StopLossPips = 0;
    std::int32_t TakeProfitPips = 0;
    std::int32_t Decimals = 4;
    std::optional<TSignalInput> Short;  // absent: a short-term box was empty
    std::optional<TSignalInput> Long;   // absent: a long-term box was empty
};

}  // namespace calc
