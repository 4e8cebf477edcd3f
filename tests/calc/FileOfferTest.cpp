/*
 * Tests FileOfferFor, which compares a price file's shape (its decimals and its bar length in
 * seconds) with the window's decimals and time frame and words an offer to switch. It also tests
 * how TCalculation keeps, drops and applies that offer. LoadedHourlyFile builds the common start:
 * sixty five-decimal hourly prices taken over into a window at 4 decimals and 15 Min, so an offer
 * stands. The later tests move the lists, reload, clear or take the offer, then check FileOffer
 * and the boxes.
 */
#include "calc/model/FileOffer.h"
#include "calc/model/Calculation.h"

#include "runtime/Convert.h"

#include <gtest/gtest.h>

using namespace calc;

namespace {

// Bar lengths in a file shape are in seconds.
constexpr std::int64_t kHour = 3600;
// Time frame values as TimeFrame takes them; 15 Min is what a new window holds.
constexpr std::int32_t k15Min = 1;
constexpr std::int32_t k1Hour = 3;
constexpr std::int32_t k1Day = 5;

// A window loaded from a file of sixty prices of five decimals and hourly bars, its lists at
// 4 decimals and 15 Min as a new window's are.
TCalculation LoadedHourlyFile()
{
    TCalculation c;
    c.StopLossText = "30";
    c.TakeProfitText = "40";
    c.SetDecimals(4);
    c.FromFile = true;
    std::vector<double> prices;
    for (int i = 0; i < 60; ++i) {
        // Each price goes through fixed five-decimal text and back, so it equals what reading such
        // a file gives.
        prices.push_back(rt::StrToFloat(rt::FormatFixed(1.12000 + 0.00013 * i, 5)));
    }
    // The newest fifty prices go to the rows and all sixty are kept as the file's. The shape is
    // set only afterwards, and the offer follows from it.
    c.TakeOverPrices({prices.end() - 50, prices.end()}, prices, "EURUSD60.csv");
    c.SetFileShape({5, kHour});
    return c;
}

}  // namespace

TEST(FileOffer, WhatDiffersIsOfferedInWords)
{
    // The offered decimals stay inside the list, 1 to 5 in these cases: 0 offers 1, 7 offers 5 and
    // is worded as more than 5, and a window already at 5 gets nothing for 9. A bar length that
    // matches no time frame is named but not offered. Monthly bars with matching decimals give
    // nullopt.
    const struct {
        const char* what;
        prices::TPriceFileShape shape;
        std::int32_t decimals;
        std::int32_t timeFrame;
        std::optional<TFileOffer> offer;
    } cases[] = {
        {"both",
         {3, kHour},
         4,
         k15Min,
         TFileOffer{3, k1Hour,
                    "This file has 3 decimals and 1-hour bars:", "Use 3 decimals and the time frame 1 Hour"}},
        {"the decimals, bars of the window's time frame",
         {5, kHour},
         4,
         k1Hour,
         TFileOffer{5, std::nullopt, "This file has 5 decimals:", "Use 5 decimals"}},
        {"the time frame, a daily file's weekends left out by the median",
         {4, 24 * kHour},
         4,
         k15Min,
         TFileOffer{std::nullopt, k1Day, "This file has 1-day bars:", "Use the time frame 1 Day"}},
        {"bars no time frame fits are named, not offered",
         {3, 60},
         4,
         k15Min,
         TFileOffer{3, std::nullopt,
                    "This file has 3 decimals (its 1-minute bars fit no time frame here):", "Use 3 decimals"}},
        {"a file without dates",
         {1, std::nullopt},
         2,
         k15Min,
         TFileOffer{1, std::nullopt, "This file has 1 decimal:", "Use 1 decimal"}},
        {"more decimals than the list has",
         {7, std::nullopt},
         4,
         k15Min,
         TFileOffer{5, std::nullopt, "This file has more than 5 decimals:", "Use 5 decimals"}},
        {"whole numbers",
         {0, std::nullopt},
         4,
         k15Min,
         TFileOffer{1, std::nullopt, "This file has whole-number prices:", "Use 1 decimal"}},
        {"the window shows what the file has", {3, kHour}, 3, k1Hour, std::nullopt},
        {"monthly bars and the same decimals", {4, 31 * 24 * kHour}, 4, k15Min, std::nullopt},
        {"more decimals than the list has, the window at its most", {9, std::nullopt}, 5, k15Min, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FileOfferFor(c.shape, c.decimals, c.timeFrame), c.offer) << c.what;
    }
}

// The offer follows the window: it goes when the lists come to the file's values, and with
// the next load or Clear.
TEST(FileOffer, LastsUntilTheWindowAgreesOrTheFileGoes)
{
    TCalculation c = LoadedHourlyFile();
    ASSERT_TRUE(c.FileOffer());
    // Setting both lists to the file's 5 decimals and 1 Hour removes the offer, and moving one
    // back restores it. So FileOffer reflects the current lists rather than being cleared once.
    c.SetDecimals(5);
    c.TimeFrame = k1Hour;
    EXPECT_FALSE(c.FileOffer()) << "the lists chosen by hand to the file's";
    c.TimeFrame = k15Min;
    EXPECT_TRUE(c.FileOffer()) << "and away again";

    // This load has no SetFileShape after it, so there is nothing to offer even though the lists
    // still differ from the old file's.
    c.TakeOverPrices(std::vector<double>(10, 1.5), std::vector<double>(10, 1.5), "other.csv");
    EXPECT_FALSE(c.FileOffer()) << "a new load tells its own shape or none";

    c = LoadedHourlyFile();
    c.Clear();
    EXPECT_FALSE(c.FileOffer());

    c = LoadedHourlyFile();
    c.TakeOverRecord(c.Record(), "saved.sav");
    EXPECT_FALSE(c.FileOffer()) << "a calculation file is no price file";
}

// Taking the offer shows the file's newest prices at the new decimals, so the rows Calculate
// reads lose nothing the file had; rows the user has typed into keep what was typed.
TEST(FileOffer, TakingItShowsTheFilesPricesAtItsDecimals)
{
    TCalculation c = LoadedHourlyFile();
    // At 4 decimals the newest price, 1.12 + 59 × 0.00013 = 1.12767, shows rounded as 1.1277.
    EXPECT_EQ(c.Box(TTerm::Short, 9), "1.1277");
    c.SetDecimals(5);
    c.TimeFrame = k1Hour;
    // Changes must grow when taking the offer rewrites boxes.
    const std::uint64_t before = c.Changes();
    c.FileOfferTaken();
    EXPECT_FALSE(c.FileOffer());
    EXPECT_EQ(c.Box(TTerm::Short, 9), "1.12767");
    // The long row's first box is price 50, 1.12 + 50 × 0.00013 = 1.12650, the oldest of the fifty
    // taken over, now at five decimals.
    EXPECT_EQ(c.Box(TTerm::Long, 0), "1.12650");
    EXPECT_GT(c.Changes(), before);
    // Inputs reads the rewritten boxes, so the short series ends at the file's full five-decimal
    // price.
    EXPECT_EQ(c.Inputs().Short->Series.back(), 1.12767);

    TCalculation typed = LoadedHourlyFile();
    // A box typed by hand keeps its row as it was when the offer is taken, including box 9, which
    // still shows the 4-decimal text.
    typed.Box(TTerm::Short, 3) = "1.2";
    typed.SetDecimals(5);
    typed.FileOfferTaken();
    EXPECT_FALSE(typed.FileOffer());
    EXPECT_EQ(typed.Box(TTerm::Short, 3), "1.2");
    EXPECT_EQ(typed.Box(TTerm::Short, 9), "1.1277");
}
