#pragma once

#include "FuzzSupport.h"
#include "prices/PriceFile.h"

#include <sstream>

namespace fuzz {

// Runs one price reader on a file (and the answer to its column prompt) and checks what a
// successful read promises.
template <typename Reader>
void FuzzPriceReader(const TAnsweredFile& file, Reader read)
{
    const prices::TColumnPrompt ask = [&file](const prices::TColumnQuestion&) -> std::optional<std::string> {
        if (file.Cancelled) {
            return std::nullopt;
        }
        return file.Answer;
    };
    std::istringstream in(file.Body);
    try {
        const prices::TLoadedPrices loaded = read(in, ask);
        Require(loaded.Texts.size() == loaded.Prices.size(), "one price for every kept text");
        Require(loaded.Texts.size() <= prices::kLoadedPricesMax, "no more than fifty prices kept");
        Require(loaded.Count >= loaded.Texts.size(), "the count covers the kept prices");
        for (double price : loaded.Prices) {
            RequireFinite(price, "prices are finite");
        }
    } catch (const rt::Exception&) {
        // A clear error in the program's own words is a correct answer to a bad file.
    }
}

}  // namespace fuzz
