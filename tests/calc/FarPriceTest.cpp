/*
 * Tests TCalculation::FarPrices, which reports the boxes of one term's row whose prices stand far
 * from that row's median, and FarPriceText, which puts a far price's ratio into words. Each row
 * case is built by WithRow and run for both terms. The test checks that each reported price
 * carries its own term and raw box text, that boxes come back in row order, and that the term
 * whose row was left empty reports nothing.
 */
#include "calc/model/Calculation.h"

#include <gtest/gtest.h>

using namespace calc;

namespace {

// Fills only the given term's row, box k taking texts[k]; every other box stays as a default
// TCalculation has it.
TCalculation WithRow(TTerm term, const std::vector<std::string>& texts)
{
    TCalculation c;
    for (std::size_t k = 0; k < texts.size(); ++k) {
        c.Box(term, k) = texts[k];
    }
    return c;
}

}  // namespace

TEST(FarPrice, APriceFarFromTheMedianOfItsRow)
{
    // By these cases a price is far when it is more than ten times or less than a tenth of the
    // median; exactly ten times or a tenth is not. A row with only two usable numbers reports
    // nothing.
    const struct {
        const char* what;
        std::vector<std::string> row;
        std::vector<std::size_t> far;
    } cases[] = {
        {"a typo that multiplies by 10,000",
         {"1.3301", "1.3312", "1.3318", "1.3329", "1.3333", "1.3341", "1.3347", "1.3352", "1.3355", "13358"},
         {9}},
        {"a dropped point and a point one place early",
         {"1.3301", "13312", "1.3318", "1.3329", "0.13333", "1.3341", "1.3347", "1.3352", "1.3355", "1.3358"},
         {1, 4}},
        {"less than a tenth", {"1.3301", "0.1", "1.3318", "1.3329"}, {1}},
        {"ten times is not more than ten times", {"1", "1", "1", "10", "0.1"}, {}},
        {"levels of 1e-6 and 1e11 in one row", {"0.000001", "0.000001", "100000000000"}, {2}},
        {"a quiet row",
         {"113.84", "113.90", "114.02", "113.77", "113.80", "113.95", "114.10", "114.05", "113.99", "114.01"},
         {}},
        {"two numbers have no median to stand far from", {"1.3", "13358"}, {}},
        {"texts that are no number, empty boxes and negatives are left out",
         {"abc", "", "-5", "1.3", "1.31", "", "1.32", "13358"},
         {7}},
        {"half the row far: the even median lies between", {"1", "1", "1000", "1000"}, {0, 1}},
    };
    // For the even row {1, 1, 1000, 1000}, the expected {0, 1} fits a median of 500.5 between the
    // middle values: 1 is under a tenth of it, while 1000 is only about twice it.
    for (const auto& c : cases) {
        for (const TTerm term : {TTerm::Short, TTerm::Long}) {
            const TCalculation calc = WithRow(term, c.row);
            std::vector<std::size_t> far;
            for (const TFarPrice& price : calc.FarPrices(term)) {
                EXPECT_EQ(price.Term, term);
                // Box indexes the row as given, with unparsable, empty and negative boxes still
                // counted, so the text must be that exact box's.
                EXPECT_EQ(price.Text, c.row[price.Box]);
                far.push_back(price.Box);
            }
            EXPECT_EQ(far, c.far) << c.what;
            const TTerm other = term == TTerm::Short ? TTerm::Long : TTerm::Short;
            // Only the tested term's row was filled, so the other term's row must report nothing.
            EXPECT_TRUE(calc.FarPrices(other).empty()) << "each row on its own";
        }
    }
}

TEST(FarPrice, TheRatioInWordsPeopleRead)
{
    // The word form is pinned only by these cases. For example, 9000 and 10006.4 both read 10,000,
    // and 0.00103 reads a thousandth. The price text appears trimmed of its surrounding spaces.
    const struct {
        const char* text;
        double ratio;
        const char* words;
    } cases[] = {
        {"13358", 10006.4, "13358 is about 10,000 times its neighbours"},
        {"13358", 9000, "13358 is about 10,000 times its neighbours"},
        {"50", 37.2, "50 is about 37 times its neighbours"},
        {"12", 12.4, "12 is about 12 times its neighbours"},
        {"1234", 1234, "1234 is about 1,200 times its neighbours"},
        {"57000", 56789, "57000 is about 57,000 times its neighbours"},
        {"1e11", 1e11, "1e11 is about 100,000,000,000 times its neighbours"},
        {" 13358 ", 10000, "13358 is about 10,000 times its neighbours"},
        {"0.13", 0.1, "0.13 is about a tenth of its neighbours"},
        {"0.00013", 0.0001, "0.00013 is about a ten-thousandth of its neighbours"},
        {"0.0013", 0.00103, "0.0013 is about a thousandth of its neighbours"},
        {"1e-6", 1e-6, "1e-6 is about a millionth of its neighbours"},
        {"1e-8", 1e-8, "1e-8 is about 1/100,000,000 of its neighbours"},
        {"0.04", 1 / 37.0, "0.04 is about 1/37 of its neighbours"},
    };
    for (const auto& c : cases) {
        // Term and box are held at Short and 0, so only the text and the ratio vary between cases.
        EXPECT_EQ(FarPriceText({TTerm::Short, 0, c.text, c.ratio}), c.words) << c.ratio;
    }
}
