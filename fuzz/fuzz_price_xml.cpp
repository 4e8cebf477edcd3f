#include "FuzzPriceFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The XML reader asks nothing: the whole input is the file.
    fuzz::TAnsweredFile file;
    file.Body = fuzz::TextOf(data, size);
    fuzz::FuzzPriceReader(file, [](std::istream& in, const prices::TColumnPrompt&) { return prices::LoadXmlFile(in); });
    return 0;
}
