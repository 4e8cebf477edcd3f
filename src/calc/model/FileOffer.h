#pragma once

#include "prices/PriceFileShape.h"

#include <cstdint>
#include <optional>
#include <string>

namespace calc {

// What a calculation window may take over from the price file it loaded: the decimals the file
// writes its prices with and the time frame of its bars, where they differ from the window's.
// The window only offers them; the user decides.
struct TFileOffer {
    std::optional<std::int32_t> Decimals;   // 1..5, as the decimals list holds them
    std::optional<std::int32_t> TimeFrame;  // an index of settings::kTimeFrameNames
    std::string Text;                       // "This file has 3 decimals and 1-hour bars:"
    std::string Action;                     // "Use 3 decimals and the time frame 1 Hour"

    bool operator==(const TFileOffer&) const = default;
};

// The offer of a file of `shape` to a window showing `decimals` and the time frame `timeFrame`;
// nullopt when the window already shows what the file has, or the file tells nothing it could take.
std::optional<TFileOffer> FileOfferFor(const prices::TPriceFileShape& shape, std::int32_t decimals,
                                       std::int32_t timeFrame);

}  // namespace calc
