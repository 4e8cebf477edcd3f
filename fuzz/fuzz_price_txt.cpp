/*
 * Feeds the input, split by SplitAnswer, to the text price reader through the shared
 * FuzzPriceReader check.
 */
#include "FuzzPriceFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::FuzzPriceReader(
        fuzz::SplitAnswer(fuzz::TextOf(data, size)),
        [](std::istream& in, const prices::TColumnPrompt& ask) { return prices::LoadTxtFile(in, ask); });
    return 0;
}
