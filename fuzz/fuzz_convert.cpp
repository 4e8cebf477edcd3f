#include "FuzzSupport.h"
#include "runtime/Convert.h"
#include "runtime/Exceptions.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text = fuzz::TextOf(data, size);

    double real = 0;
    const bool isReal = rt::TryStrToFloat(text, real);
    try {
        fuzz::Require(rt::StrToFloat(text) == real && isReal, "StrToFloat agrees with TryStrToFloat");
    } catch (const rt::EConvertError&) {
        fuzz::Require(!isReal, "StrToFloat refuses what TryStrToFloat refuses");
    }
    if (isReal) {
        fuzz::RequireFinite(real, "a number text is finite");
        double again = 0;
        fuzz::Require(rt::TryStrToFloat(rt::FloatToStrGeneral(real), again), "a shown number reads back");
        for (int decimals = 1; decimals <= 5; ++decimals) {
            fuzz::Require(rt::TryStrToFloat(rt::FormatPrice(real, decimals), again), "a shown price reads back");
        }
        try {
            static_cast<void>(rt::RoundHalfEven(real));
        } catch (const rt::Exception&) {
        }
    }

    std::int32_t whole = 0;
    const bool isWhole = rt::TryStrToInt(text, whole);
    try {
        fuzz::Require(rt::StrToInt(text) == whole && isWhole, "StrToInt agrees with TryStrToInt");
    } catch (const rt::EConvertError&) {
        fuzz::Require(!isWhole, "StrToInt refuses what TryStrToInt refuses");
    }
    if (isWhole) {
        fuzz::Require(rt::StrToInt(rt::IntToStr(whole)) == whole, "a whole number reads back");
    }
    return 0;
}
