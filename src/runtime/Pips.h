#pragma once

#include <cstdint>

namespace rt {

// Decimals beyond this would not give a pip divisor that fits 32 bits.
inline constexpr std::int32_t kMaxPipDecimals = 9;

// Pips in one unit of price quoted with `decimals`: 10 to that power, exact, with the decimals
// taken within 0 .. kMaxPipDecimals.
constexpr std::int32_t PipDivisorFor(std::int32_t decimals)
{
    std::int32_t divisor = 1;
    for (std::int32_t i = 0; i < decimals && i < kMaxPipDecimals; ++i) {
        divisor *= 10;
    }
    return divisor;
}

}  // namespace rt
