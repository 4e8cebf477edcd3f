#include "FuzzPriceFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The XML reader asks nothing; the first line is part of the file.
    const std::string text(fuzz::TextOf(data, size));
    const std::string withAnswer = "\n" + text;
    fuzz::FuzzPriceReader(reinterpret_cast<const std::uint8_t*>(withAnswer.data()), withAnswer.size(),
                          [](std::istream& in, const calc::TColumnPrompt&) { return calc::LoadXmlFile(in); });
    return 0;
}
