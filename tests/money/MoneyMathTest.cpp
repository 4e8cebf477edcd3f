/*
 * Checks the money arithmetic and how its results are written: the amount an account risks, the
 * figures of a trade worked out from its open, limit and stop-loss prices, and the texts for
 * amounts, two-decimal figures, chart bar values and pie shares. Results are compared as exact
 * texts, so the tests pin down rounding, where halves go to the even neighbour, and large finite
 * values written digit for digit. They also pin down which rt error an overflow, an invalid
 * operation or a division by zero raises.
 */
#include "money/MoneyMath.h"
#include "Expect.h"

#include <cfloat>
#include <cmath>
#include <gtest/gtest.h>

namespace {

using money::TAccount;

// The risked amount is account × share / 100 × pip cost. {24690, 5, 1} gives 1234.5, which is
// written "1234$" because 4 is even. {24710, 5, 1} gives 1235.5, written "1236$".
TEST(RiskMoney, IsTheRiskedShareOfTheAccountTimesThePipCostShownInWholeMoney)
{
    const struct {
        TAccount account;
        double money;
        const char* text;
    } cases[] = {
        {{10000, 4, 1}, 400, "400$"},
        {{10000, 4, 10}, 4000, "4000$"},   // "Standard": ten times the money
        {{24690, 5, 1}, 1234.5, "1234$"},  // a half goes to the even neighbour
        {{24710, 5, 1}, 1235.5, "1236$"},
        {{10000, 1000000000, 1}, 1e11, "100000000000$"},
        {{2000000000, 1000000000, 1e5}, 2e21, "2000000000000000000000$"},
        {{0, 4, 1}, 0, "0$"},
        {{10000, 4, 0.33333}, 133.332, "133$"},
    };
    for (const auto& c : cases) {
        const double money = money::RiskMoneyOf(c.account);
        EXPECT_DOUBLE_EQ(money, c.money) << c.text;
        EXPECT_EQ(money::WholeMoneyText(money), c.text);
    }
}

// 2e9 × 2e9 / 100 × 1e300 is about 4e316, beyond the largest double, so the call must raise
// rt::EOverflow rather than return infinity. WholeMoneyText refuses infinity the same way, and
// refuses NaN with rt::EInvalidOp.
TEST(RiskMoney, OverflowIsAnErrorNeverAnInfiniteAmount)
{
    EXPECT_ERROR(rt::EOverflow, money::RiskMoneyOf({2000000000, 2000000000, 1e300}), "Floating point overflow");
    EXPECT_ERROR(rt::EOverflow, money::WholeMoneyText(HUGE_VAL), "Floating point overflow");
    EXPECT_ERROR(rt::EInvalidOp, money::WholeMoneyText(std::nan("")), "Invalid floating point operation");
}

// -0.4 rounds to zero and is written without a minus sign. 5e22 cannot be stored exactly, yet it
// comes out as 5 and 22 zeros. DBL_MAX comes out as its first 17 significant digits and 292 zeros:
// 309 digits plus "$" make 310 characters.
TEST(RiskMoney, WholeMoneyRoundsHalvesToEvenAndWritesLargeAmountsInFull)
{
    const struct {
        double money;
        const char* text;
    } cases[] = {{0.5, "0$"},
                 {1.5, "2$"},
                 {2.5, "2$"},
                 {-2.5, "-2$"},
                 {-0.4, "0$"},
                 {0x1p53 + 2, "9007199254740994$"},
                 {1e20, "100000000000000000000$"},
                 {-3e17, "-300000000000000000$"},
                 {10000 * (5 / 100.0) * 1e20, "50000000000000000000000$"}};
    for (const auto& c : cases) {
        EXPECT_EQ(money::WholeMoneyText(c.money), c.text) << c.money;
    }
    const std::string largest = money::WholeMoneyText(DBL_MAX);
    EXPECT_EQ(largest.size(), 310u);
    EXPECT_EQ(largest, "17976931348623157" + std::string(292, '0') + "$");
}

// An empty optional is a figure that could not be computed and shows as "-".
std::string Text(const std::optional<double>& value, const char* suffix = "")
{
    return value ? money::TwoDecimals(*value) + suffix : "-";
}

// Risk is (1.2000 − 1.1950) × 10000 = 50 pips and reward is 100 pips. Times pip cost 1 these give
// 50$ and 100$, the ratio is 100 / 50 = 2, and lots are 400 / 50 = 8. With pip cost 10 and 4000
// risk money, lots stay 8.
TEST(Trade, WorkedExampleInPipsMoneyRatioAndLots)
{
    const struct {
        double pipCost;
        double riskMoney;
        const char* tradeRisk;
        const char* tradeReward;
    } cases[] = {{1, 400, "50.00$", "100.00$"}, {10, 4000, "500.00$", "1000.00$"}};
    for (const auto& c : cases) {
        const money::TTradeFigures f = money::CalculateTrade({1.2000, 1.2100, 1.1950}, c.pipCost, 10000, c.riskMoney);
        ASSERT_TRUE(f.Complete());
        EXPECT_EQ(Text(f.RiskPips), "50.00");
        EXPECT_EQ(Text(f.RewardPips), "100.00");
        EXPECT_EQ(Text(f.TradeRisk, "$"), c.tradeRisk);
        EXPECT_EQ(Text(f.TradeReward, "$"), c.tradeReward);
        EXPECT_EQ(Text(f.ProfitRatio), "2.00");
        EXPECT_EQ(Text(f.LotsToTrade), "8.00");
    }
    // A sell: the limit below and the stop loss above the open price give the same figures.
    const money::TTradeFigures sell = money::CalculateTrade({1.2000, 1.1900, 1.2050}, 1, 10000, 400);
    EXPECT_EQ(Text(sell.RiskPips) + " " + Text(sell.RewardPips) + " " + Text(sell.LotsToTrade), "50.00 100.00 8.00");
}

// The figures come in the order risk pips, trade risk, reward pips, trade reward, ratio, lots.
// With pip cost 1e307 the trade risk 50 × 1e307 overflows, and every figure after it stays empty.
// With pip cost 0 the ratio is still 2.00, because it comes from pips, but lots fail on 400 / 0.
TEST(Trade, AFailureKeepsTheFiguresComputedBeforeIt)
{
    const struct {
        const char* what;
        money::TOrder order;
        double pipCost;
        std::int32_t pipFactor;
        const char* figures;  // risk pips, trade risk, reward pips, trade reward, ratio, lots
    } cases[] = {
        {"stop loss at the open price", {1.2, 1.21, 1.2}, 1, 10000, "0.00 0.00$ 100.00 100.00$ - -"},
        {"pip cost 0", {1.2, 1.21, 1.195}, 0, 10000, "50.00 0.00$ 100.00 0.00$ 2.00 -"},
        {"decimals never read", {1.2, 1.21, 1.195}, 1, 0, "0.00 0.00$ 0.00 0.00$ - -"},
        {"prices beyond the range", {1e308, 1.21, -1e308}, 1, 10000, "- - - - - -"},
        {"pip cost beyond the range", {1.2, 1.21, 1.195}, 1e307, 10000, "50.00 - - - - -"},
        {"negative pip cost", {1.2, 1.21, 1.2}, -1, 10000, "0.00 0.00$ 100.00 -100.00$ - -"},
    };
    for (const auto& c : cases) {
        const money::TTradeFigures f = money::CalculateTrade(c.order, c.pipCost, c.pipFactor, 400);
        EXPECT_FALSE(f.Complete()) << c.what;
        EXPECT_EQ(Text(f.RiskPips) + " " + Text(f.TradeRisk, "$") + " " + Text(f.RewardPips) + " " +
                      Text(f.TradeReward, "$") + " " + Text(f.ProfitRatio) + " " + Text(f.LotsToTrade),
                  c.figures)
            << c.what;
    }
}

// Prices of ±1e300 give 2e300 × 10000 = 2e304 risk pips, written as 305 digits plus ".00". The
// reward of 1e304 pips gives a ratio of 0.50, and 1e11 / 2e304 is written as 0.00.
TEST(Trade, HugeButFiniteFiguresAreWrittenInFull)
{
    const money::TTradeFigures f = money::CalculateTrade({1e300, 2e300, -1e300}, 1, 10000, 1e11);
    ASSERT_TRUE(f.Complete());
    EXPECT_EQ(Text(f.RiskPips).size(), 305u + 3u);
    EXPECT_EQ(Text(f.ProfitRatio), "0.50");
    EXPECT_EQ(Text(f.LotsToTrade), "0.00");
}

// 2.675 is stored slightly below itself and 0.005 slightly above, so they come out as 2.67 and
// 0.01. -0.0 loses its sign, and 1e224 is written as a 1 and 224 zeros.
TEST(Format, TwoDecimalsAsPrintfWritesThemWithoutDigitsBeyondADoublesPrecision)
{
    const std::pair<double, std::string> cases[] = {{49.99999999999893, "50.00"},
                                                    {2.675, "2.67"},
                                                    {0.005, "0.01"},
                                                    {-0.0, "0.00"},
                                                    {-1.5, "-1.50"},
                                                    {8, "8.00"},
                                                    {9007199254740991, "9007199254740991.00"},
                                                    {1e20, "100000000000000000000.00"},
                                                    {1e200 * 1e4 * 1e20, "1" + std::string(224, '0') + ".00"}};
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(money::TwoDecimals(value), text) << value;
    }
}

// The format holds one # per decimal, none for zero or negative decimals, and at most nine, so 12
// decimals give nine. Values drop trailing zeros, and halves go to the even digit: 1.5 with no
// decimals gives 2, and -1.25 with one gives -1.2. -0.001 with two decimals gives 0 without a
// sign.
TEST(Format, BarValuesShowAtMostOneDigitPerDecimal)
{
    const std::pair<std::int32_t, const char*> formats[] = {
        {0, "0."}, {2, "0.##"}, {4, "0.####"}, {-3, "0."}, {12, "0.#########"}};
    for (const auto& [decimals, format] : formats) {
        EXPECT_EQ(money::BarValueFormat(decimals), format) << decimals;
    }
    const struct {
        double value;
        std::int32_t decimals;
        const char* text;
    } cases[] = {{1.2, 4, "1.2"},
                 {1.195, 4, "1.195"},
                 {1.2345, 2, "1.23"},
                 {1.21, 2, "1.21"},
                 {1.2, 0, "1"},
                 {1.195, 0, "1"},
                 {1.5, 0, "2"},
                 {10000, 2, "10000"},
                 {-0.001, 2, "0"},
                 {-1.25, 1, "-1.2"},
                 {123456.7, 9, "123456.7"},
                 {1e20, 2, "100000000000000000000"}};
    for (const auto& c : cases) {
        EXPECT_EQ(money::FormatBarValue(c.value, c.decimals), c.text) << c.value << " with " << c.decimals;
    }
}

// Each share is that side's percent of the sum, and the two always add up to 100. In the first
// case the shares are 33.33 and 66.67. With 1 and 7 the reward share is 87.5, written as 88. Two
// DBL_MAX values, whose plain sum overflows, still split 50/50, while 0 and 0 raise
// rt::EZeroDivide.
TEST(Pie, SharesInWholePerCent)
{
    const struct {
        double risk;
        double reward;
        const char* texts;
    } cases[] = {{49.99999999999893, 100.0000000000002, "33% 67%"},
                 {50, 50, "50% 50%"},
                 {100, 0, "100% 0%"},
                 {1, 7, "12% 88%"},  // 12.5 goes to the even neighbour
                 {DBL_MAX, DBL_MAX, "50% 50%"}};
    for (const auto& c : cases) {
        const money::TPieShares shares = money::PieShares(c.risk, c.reward);
        EXPECT_DOUBLE_EQ(shares.Risk + shares.Reward, 100) << c.texts;
        EXPECT_EQ(money::PercentText(shares.Risk) + " " + money::PercentText(shares.Reward), c.texts);
    }
    EXPECT_ERROR(rt::EZeroDivide, money::PieShares(0, 0), "Floating point division by zero");
}

}  // namespace
