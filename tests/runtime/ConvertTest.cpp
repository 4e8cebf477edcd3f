/*
 * Pins down the runtime's conversions between text and numbers through expected results. It covers
 * parsing floats and integers, with the exact error message that names the rejected text,
 * formatting prices, a general form with 15 significant digits, and rounding half to even into a
 * 64-bit integer. Error cases catch the specific exception type and compare its whole message. The
 * locale test switches LC_NUMERIC to a German locale and sets it back to "C" at its end, so later
 * tests run under the C locale again.
 */
#include "runtime/Convert.h"
#include "runtime/Exceptions.h"

#include <clocale>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

TEST(Convert, FloatTextsThatAreNumbers)
{
    // Each case pairs an accepted text with its value: leading and trailing blanks and tabs, a
    // sign, an exponent, and a missing digit on either side of the point are all accepted.
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"1.2345", 1.2345}, {"  1.5 ", 1.5}, {"-3e2", -300},     {"+7", 7}, {"1.3358\t", 1.3358},
        {".5", 0.5},        {"5.", 5},       {"2.5E-3", 0.0025}, {"0", 0},  {"113.84", 113.84},
    };
    for (const auto& c : cases) {
        // The loop shares one test name, so streaming the text into the failure message tells
        // which case failed.
        EXPECT_DOUBLE_EQ(rt::StrToFloat(c.text), c.value) << c.text;
    }
}

TEST(Convert, FloatTextsThatAreNotNumbersNameTheText)
{
    // The rejected texts include an empty string, a comma as decimal mark, a second point, an
    // exponent without mantissa or without digits, a doubled sign, an inner blank, hex, a value
    // beyond the double range and the words nan and inf.
    for (const char* text : {"x", "", "1,5", "1.2.3", "e5", "1e", "--1", "1 2", "0x10", "1e400", "nan", "inf"}) {
        try {
            rt::StrToFloat(text);
            // Reached only when no exception is thrown, so a text that parses counts as a failure.
            ADD_FAILURE() << text;
        } catch (const rt::EConvertError& e) {
            EXPECT_EQ(e.Message(), std::string("'") + text + "' is not a valid floating point value");
        }
    }
}

TEST(Convert, DecimalPointWhateverTheLocale)
{
    // A German number locale must neither make "1.5" invalid nor write "1,5000".
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr) {
        GTEST_SKIP() << "the locale de_DE.UTF-8 is missing (scripts/setup.sh generates it)";
    }
    EXPECT_DOUBLE_EQ(rt::StrToFloat("1.5"), 1.5);
    EXPECT_EQ(rt::FormatPrice(1.5, 4), "1.5000");
    double ignored = 0;
    // TryStrToFloat reports failure through its result instead of throwing; the out value is not
    // examined.
    EXPECT_FALSE(rt::TryStrToFloat("1,5", ignored)) << "the comma stays no decimal point";
    // EXPECT failures do not return early, so this reset still runs and later tests see the C
    // locale.
    std::setlocale(LC_NUMERIC, "C");
}

TEST(Convert, Integers)
{
    EXPECT_EQ(rt::StrToInt(" 50 "), 50);
    EXPECT_EQ(rt::StrToInt("-1"), -1);
    EXPECT_EQ(rt::StrToInt("+2147483647"), 2147483647);
    // 2147483648 is one past the largest 32-bit int, so the accepted range ends at 2147483647;
    // fractions, trailing letters and a doubled sign are rejected just like an empty text.
    for (const char* text : {"", "1.5", "12abc", "2147483648", "+-1", "abc"}) {
        try {
            rt::StrToInt(text);
            ADD_FAILURE() << text;
        } catch (const rt::EConvertError& e) {
            EXPECT_EQ(e.Message(), std::string("'") + text + "' is not a valid integer value");
        }
    }
}

TEST(Convert, PriceFormatAndGeneralForm)
{
    EXPECT_EQ(rt::FormatPrice(1.33612, 4), "1.3361");
    // 1.195 is padded to four decimals rather than shortened.
    EXPECT_EQ(rt::FormatPrice(1.195, 4), "1.1950");
    EXPECT_EQ(rt::FormatPrice(113.8449, 2), "113.84");
    // Unlike the two- and four-decimal cases, the expected one-decimal text begins with a blank.
    EXPECT_EQ(rt::FormatPrice(1.5, 1), " 1.5");
    EXPECT_EQ(rt::FormatFixed(1.3358, 5), "1.33580");
    // 61.23f widened to double is not exactly 61.23, and the general form shows that error at 15
    // significant digits.
    EXPECT_EQ(rt::FloatToStrGeneral(static_cast<double>(61.23f)), "61.2299995422363");
    EXPECT_EQ(rt::FloatToStrGeneral(50.0), "50");
    EXPECT_EQ(rt::FloatToStrGeneral(0.05), "0.05");
    EXPECT_EQ(rt::FloatToStrGeneral(1e20), "1E20");
}

// The cases cross both switch points. A magnitude of 0.00001 stays plain while 0.0000099999 gets
// E-6. Fifteen integer digits stay plain, while sixteen are rounded to 15 significant digits with
// E15. 9.999999999999998 rounds at 15 digits to 10, and the carry adds an integer digit. Negative
// zero prints as 0.
TEST(Convert, GeneralFormUsesTheExponentOnlyBelowOneHundredThousandthAndAbove15IntegerDigits)
{
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {0, "0"},
        {-0.0, "0"},
        {1.3358, "1.3358"},
        {1.2, "1.2"},
        {-1.2, "-1.2"},
        // the lower switch, from both sides and for both signs
        {0.00001, "0.00001"},
        {-0.00001, "-0.00001"},
        {0.000012345, "0.000012345"},
        {-0.000012345, "-0.000012345"},
        {0.0000099999, "9.9999E-6"},
        {-0.0000099999, "-9.9999E-6"},
        {0.000001, "1E-6"},
        {0.0000012345, "1.2345E-6"},
        // the upper switch: 15 integer digits still plain, 16 in the exponent form
        {999999999999999.0, "999999999999999"},
        {123456789012345.0, "123456789012345"},
        {-123456789012345.0, "-123456789012345"},
        {1234567890123456.0, "1.23456789012346E15"},
        {123456789012345678.0, "1.23456789012346E17"},
        {1e20, "1E20"},
        {-1e20, "-1E20"},
        // 15 significant digits, rounded; a carry may add an integer digit
        {0.1234567890123456, "0.123456789012346"},
        {0.000012345678901234567, "0.0000123456789012346"},
        {9.999999999999998, "10"},
        {100.5, "100.5"},
        {1e-300, "1E-300"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(rt::FloatToStrGeneral(c.value), c.text) << c.text;
    }
}

TEST(Convert, RoundHalfToEven)
{
    // Halves go to the even neighbour: 2.5 to 2, 3.5 to 4 and -2.5 to -2, while any excess over
    // the half, as in 2.5000001, rounds away.
    EXPECT_EQ(rt::RoundHalfEven(2.5), 2);
    EXPECT_EQ(rt::RoundHalfEven(3.5), 4);
    EXPECT_EQ(rt::RoundHalfEven(-2.5), -2);
    EXPECT_EQ(rt::RoundHalfEven(83.333), 83);
    EXPECT_EQ(rt::RoundHalfEven(2.5000001), 3);
    // The ends of the 64-bit range: -2^63 and the largest double below 2^63.
    EXPECT_EQ(rt::RoundHalfEven(-0x1p63), std::numeric_limits<std::int64_t>::min());
    // 0x1.fffffffffffffp62 is 2^63 - 1024, the largest double below 2^63, and it converts exactly.
    EXPECT_EQ(rt::RoundHalfEven(0x1.fffffffffffffp62), 9223372036854774784);
}

TEST(Convert, RoundingWhatHasNoWholeNumberRaises)
{
    const double inf = std::numeric_limits<double>::infinity();
    // 2^63 is one past the int64 maximum and overflows, even though -2^63 is accepted; infinities
    // count as overflow as well.
    for (double value : {0x1p63, -0x1p64, 1e300, inf, -inf}) {
        EXPECT_THROW(rt::RoundHalfEven(value), rt::EOverflow) << value;
    }
    try {
        rt::RoundHalfEven(std::nan(""));
        ADD_FAILURE() << "NaN rounded";
    } catch (const rt::EInvalidOp& e) {
        EXPECT_EQ(e.Message(), "Invalid floating point operation");
    }
}

}  // namespace
