/*
 * Checks the runtime's number conversions on arbitrary text. A text read as a real must be finite,
 * read back from its general and price forms, and round to a whole number within half. A refused
 * text must also make StrToFloat throw, with a short message. A text read as a 32-bit whole number
 * must read back and equal its real reading.
 */
#include "FuzzSupport.h"
#include "runtime/Convert.h"
#include "runtime/Exceptions.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text = fuzz::TextOf(data, size);

    double real = 0;
    if (rt::TryStrToFloat(text, real)) {
        fuzz::RequireFinite(real, "a number text is finite");
        // What the program shows of a number reads back as that number, to the digits shown.
        double shown = 0;
        fuzz::Require(rt::TryStrToFloat(rt::FloatToStrGeneral(real), shown), "a shown number reads back");
        // The tolerance grows with the number: for 1234.5 the read-back may differ by about
        // 1.2e-11.
        fuzz::Require(std::fabs(shown - real) <= std::fabs(real) * 1e-14, "a shown number keeps 15 digits");
        for (int decimals = 1; decimals <= 5; ++decimals) {
            fuzz::Require(rt::TryStrToFloat(rt::FormatPrice(real, decimals), shown), "a shown price reads back");
            // Half a unit of the last decimal: 0.05 for one decimal, 0.000005 for five.
            const double half = 0.5 * std::pow(10.0, -decimals);
            // The small extra widens the half for the error of the double itself, so a value
            // exactly on a rounding edge still passes.
            fuzz::Require(std::fabs(shown - real) <= half * (1 + 1e-9) + std::fabs(real) * 2.3e-16,
                          "a shown price is the number rounded to its decimals");
        }
        try {
            const std::int64_t whole = rt::RoundHalfEven(real);
            fuzz::Require(std::fabs(static_cast<double>(whole) - real) <= 0.5 + std::fabs(real) * 2.3e-16,
                          "rounding moves by half at most");
        } catch (const rt::Exception&) {
            // A refused rounding is accepted only for magnitudes near or past the 64-bit range,
            // about 9.2e18.
            fuzz::Require(std::fabs(real) >= 9.2e18, "only numbers beyond 64 bits fail to round");
        }
    } else {
        try {
            rt::StrToFloat(text);
            fuzz::Require(false, "StrToFloat refuses what TryStrToFloat refuses");
        } catch (const rt::EConvertError& error) {
            // However long the text, the message quotes a short piece of it.
            fuzz::Require(error.Message().size() <= rt::kQuotedTextMax + 48, "the conversion message stays short");
        }
    }

    std::int32_t whole = 0;
    if (rt::TryStrToInt(text, whole)) {
        fuzz::Require(rt::StrToInt(rt::IntToStr(whole)) == whole, "a whole number reads back");
        // The same text must pass the real reader as well, and give the identical value.
        fuzz::Require(rt::TryStrToFloat(text, real) && real == whole, "a whole number is also that real number");
    }
    return 0;
}
