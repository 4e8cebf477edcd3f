#include "FuzzSupport.h"
#include "calc/CalcFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    calc::TCalcFileRecord record;
    try {
        record = calc::ParseCalcFile(fuzz::TextOf(data, size));
    } catch (const calc::ECalcFileError&) {
        return 0;  // refused whole: nothing of it reaches a window
    }
    fuzz::Require(record.ShortSeries.size() == calc::TCalcFileRecord::kShortSeriesSize, "eleven short-term values");
    fuzz::Require(record.LongSeries.size() <= static_cast<std::size_t>(calc::kCalcFileLongCountMax),
                  "the long-term count is bounded");
    for (double value : record.ShortSeries) {
        fuzz::RequireFinite(value, "short-term values are finite");
    }
    for (double value : record.LongSeries) {
        fuzz::RequireFinite(value, "long-term values are finite");
    }
    // What the program saves of whatever it read must read back as the same file. A long series
    // (up to 100,000 values from a 20-byte file) makes that a slow check of the same lines.
    if (record.LongSeries.size() > 1000) {
        return 0;
    }
    const std::string saved = calc::CalcFileText(record);
    fuzz::Require(calc::CalcFileText(calc::ParseCalcFile(saved)) == saved, "a saved file reads back unchanged");
    return 0;
}
