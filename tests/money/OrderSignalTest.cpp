/*
 * Checks how a snapshot of a calculated signal becomes an order: a current buy (direction 0) or
 * sell (1) gives its open price, its take profit as the limit, and its stop loss. A no-trade
 * signal, a snapshot flagged as changed since its calculation, or no snapshot at all gives an
 * error text and empty prices.
 */
#include "money/OrderSignal.h"

#include <gtest/gtest.h>

namespace {

using money::TSignalSnapshot;

TEST(OrderFromSignal, TakesTheTextsOfABuyOrSellAndRefusesEverythingElse)
{
    const std::string calculateFirst =
        "Before loading signal results into Money Manager please calculate them first in main Vantrell Window";
    const std::string noTrade = "Vantrell calculated No-Trade Signal - that means it recommends not to open any trades "
                                "now.\r\nTry again later or use price data from other currency or timeframe!";
    const struct {
        const char* what;
        std::optional<TSignalSnapshot> snapshot;
        std::string error;
        bool backToManual;
        const char* open;
    } cases[] = {
        {"buy", TSignalSnapshot{false, 0, "1.3358", "1.3378", "1.3343"}, "", false, "1.3358"},
        {"sell", TSignalSnapshot{false, 1, "1.3358", "1.3338", "1.3373"}, "", false, "1.3358"},
        {"no trade", TSignalSnapshot{false, 2, "1.3358", "", ""}, noTrade, false, ""},
        {"prices changed since the calculation", TSignalSnapshot{true, 0, "1.3358", "1.3378", "1.3343"}, calculateFirst,
         true, ""},
        {"no calculation window", std::nullopt, calculateFirst, true, ""},
    };
    for (const auto& c : cases) {
        const money::TSignalOrder order = money::OrderFromSignal(c.snapshot);
        EXPECT_EQ(order.Error, c.error) << c.what;
        // Taken() is true exactly when Error is empty. Only a missing or changed snapshot sets
        // BackToManual; a no-trade signal does not.
        EXPECT_EQ(order.Taken(), c.error.empty()) << c.what;
        EXPECT_EQ(order.BackToManual, c.backToManual) << c.what;
        EXPECT_EQ(order.Open, c.open) << c.what;
        if (order.Taken()) {
            EXPECT_EQ(order.Limit, c.snapshot->TakeProfit) << c.what;
            EXPECT_EQ(order.StopLoss, c.snapshot->StopLoss) << c.what;
        } else {
            // Joining the two texts checks in one expectation that Limit and StopLoss are both
            // empty.
            EXPECT_EQ(order.Limit + order.StopLoss, "") << c.what;
        }
    }
}

}  // namespace
