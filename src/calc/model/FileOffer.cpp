/*
 * Works out what a calculation window may take over from a loaded price file, and offers it only
 * where it differs from the window. The file's decimals are clamped to the list's range of 1 to 5,
 * and its time frame is taken where the bar length maps to a listed one. Each comes with the
 * sentence and the button text that offer it.
 */
#include "calc/model/FileOffer.h"

#include "settings/TimeFrameOptions.h"

#include <algorithm>

namespace calc {

namespace {

// The decimals list's range.
constexpr std::int32_t kFewestDecimals = 1;
constexpr std::int32_t kMostDecimals = 5;

std::string DecimalsText(std::int32_t decimals)
{
    // One decimal is named in the singular.
    return std::to_string(decimals) + (decimals == 1 ? " decimal" : " decimals");
}

// How the file writes its prices, in words that stay true where the list cannot follow it.
std::string WrittenWith(int fileDecimals)
{
    // Below 1 the list cannot follow the file, so a file of 0 decimals reads "whole-number prices"
    // while the offer is 1 decimal.
    if (fileDecimals < kFewestDecimals) {
        return "whole-number prices";
    }
    if (fileDecimals > kMostDecimals) {
        return "more than " + DecimalsText(kMostDecimals);
    }
    return DecimalsText(fileDecimals);
}

}  // namespace

std::optional<TFileOffer> FileOfferFor(const prices::TPriceFileShape& shape, std::int32_t decimals,
                                       std::int32_t timeFrame)
{
    TFileOffer offer;
    // A file of 7 decimals shown in a window of 4 is offered 5, and its text says "more than 5
    // decimals".
    const std::int32_t fileDecimals = std::clamp<std::int32_t>(shape.Decimals, kFewestDecimals, kMostDecimals);
    if (fileDecimals != decimals) {
        offer.Decimals = fileDecimals;
    }
    std::optional<std::string> bars;
    std::optional<std::int32_t> fileTimeFrame;
    if (shape.BarSeconds) {
        bars = prices::BarsName(*shape.BarSeconds);
        if (const auto name = prices::TimeFrameOfBars(*shape.BarSeconds)) {
            fileTimeFrame = settings::TimeFrameIndexOf(*name);
        }
        // Bars that map to no listed time frame offer none, and neither do bars of the frame the
        // window already shows.
        if (fileTimeFrame && *fileTimeFrame != timeFrame) {
            offer.TimeFrame = fileTimeFrame;
        }
    }
    if (!offer.Decimals && !offer.TimeFrame) {
        return std::nullopt;
    }
    const std::string frameName =
        offer.TimeFrame ? settings::kTimeFrameNames[static_cast<std::size_t>(*offer.TimeFrame)] : "";
    if (offer.Decimals && offer.TimeFrame) {
        offer.Text = "This file has " + WrittenWith(shape.Decimals) + " and " + *bars + ":";
        offer.Action = "Use " + DecimalsText(*offer.Decimals) + " and the time frame " + frameName;
    } else if (offer.Decimals) {
        // Bars the window has no time frame for are named all the same, so nobody looks for one.
        const bool unfit = bars && !fileTimeFrame;
        offer.Text = "This file has " + WrittenWith(shape.Decimals) +
                     (unfit ? " (its " + *bars + " fit no time frame here)" : "") + ":";
        offer.Action = "Use " + DecimalsText(*offer.Decimals);
    } else {
        // Only the time frame differs here, and one is offered only from bars the file gives, so
        // bars is set.
        offer.Text = "This file has " + *bars + ":";
        offer.Action = "Use the time frame " + frameName;
    }
    return offer;
}

}  // namespace calc
