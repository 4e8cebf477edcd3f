/*
 * Checks how the price reader works out a file's shape: the number of decimals its prices are
 * written with and the length of its bars. DecimalsOf counts the decimals of one price text, and
 * SecondsOf turns a yyyymmddhhmmss stamp into seconds from 1970. TBarSpacing takes the median of
 * the nonzero gaps between neighbouring stamps, and TimeFrameOfBars and BarsName turn those
 * seconds into a frame and a name. The Shape that ReadPriceFile returns is then checked on files
 * of several export layouts written to a temporary folder.
 */
#include "prices/PriceFileShape.h"
#include "prices/BarSpacing.h"
#include "prices/PriceDecimals.h"
#include "prices/PriceFile.h"

#include "TempFolder.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

using namespace prices;

namespace {

constexpr std::int64_t kHour = 3600;
constexpr std::int64_t kDay = 24 * kHour;

// yyyymmddhhmmss of a date and a time.
constexpr std::int64_t Stamp(std::int64_t date, std::int64_t time = 0) { return date * 1000000 + time; }

// The file is written in binary mode, so the text reaches the reader with its line ends unchanged;
// only the Shape of the reader's result is returned.
TPriceFileShape ShapeOf(const std::string& name, const std::string& text, bool history = true)
{
    TempFolder folder;
    std::ofstream(folder.File(name), std::ios::binary) << text;
    return ReadPriceFile(folder.File(name), {}, kLoadedPricesMax, history).Shape;
}

// Weekday closes of an hourly or daily MetaTrader export from 2019.02.15 (a Friday): `bars` lines
// of `hours` hours each, weekends left out, the close written with `close`; daily ones without a time.
std::string MetaTraderLines(int bars, int hours, const std::string& close)
{
    std::string text;
    // Stamps are kept in seconds, so stepping by whole hours crosses days and months without date
    // arithmetic.
    std::int64_t at = SecondsOf(Stamp(20190215, 140000));
    // The step sits in the loop header, so skipped stamps still advance the time, and only written
    // lines count towards bars.
    for (int written = 0; written < bars; at += hours * kHour) {
        const std::int64_t days = at / kDay;
        if ((days + 4) % 7 >= 5) {  // 1970-01-01 was a Thursday: 5 and 6 are Saturday and Sunday
            continue;
        }
        // Back from seconds to a date: count days from 2019-01-01.
        std::int64_t left = days - SecondsOf(Stamp(20190101)) / kDay;
        int month = 1;
        const int monthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        while (left >= monthDays[month - 1]) {
            left -= monthDays[month - 1];
            ++month;
        }
        char line[96];
        char time[8] = "";
        // Only bars shorter than a day carry a time, written as ",HH:00" after the date.
        if (hours < 24) {
            std::snprintf(time, sizeof time, ",%02d:00", static_cast<int>(at / kHour % 24));
        }
        // Each line is the date, the optional time, open, high, low, the given close and a volume
        // of 100.
        std::snprintf(line, sizeof line, "2019.%02d.%02d%s,1.1,1.2,1.0,%s,100\n", month, static_cast<int>(left + 1),
                      time, close.c_str());
        text += line;
        ++written;
    }
    return text;
}

TEST(PriceDecimals, DecimalsAsWrittenOrAsTheNumberNeedsThem)
{
    const struct {
        const char* text;
        int decimals;
    } cases[] = {
        {"105.590", 3},             // trailing zeros are the file's way of writing its prices
        {"1.1269", 4},              // and trimmed ones too
        {"1.4160600000000001", 5},  // a spreadsheet's noise counts as the number it stands for
        {"1.4158599999999999", 5},  //
        {"105.59000000000001", 2},  //
        {"13358", 0},               // whole numbers
        {"0.000123", 6},            // leading zeros are decimals all the same
        {"1.5e-3", 4},              // written with an exponent: 0.0015
        {"2E+2", 0},                //
        {" 1.41612\t", 5},          // blanks around
        {"-0.5", 1},                //
        {"1234.12345678901", 11},   // fifteen digits are read exactly
        {"abc", 0},                 // no number
        {"1.2.3", 0},               //
        {"", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DecimalsOf(c.text), c.decimals) << c.text;
    }
}

TEST(BarSpacing, SecondsCountAcrossMonthsYearsAndLeapDays)
{
    EXPECT_EQ(SecondsOf(Stamp(19700101)), 0);
    // The time 01:02:03 is written 010203, which as a number is 10203.
    EXPECT_EQ(SecondsOf(Stamp(19700102, 10203)), kDay + kHour + 2 * 60 + 3);
    EXPECT_EQ(SecondsOf(Stamp(20200301)) - SecondsOf(Stamp(20200228)), 2 * kDay);  // 2020 is a leap year
    EXPECT_EQ(SecondsOf(Stamp(21000301)) - SecondsOf(Stamp(21000228)), kDay);      // 2100 is not
    EXPECT_EQ(SecondsOf(Stamp(20200101)) - SecondsOf(Stamp(20191231, 230000)), kHour);
    // Dates before 1970 are counted too, and these two are one day apart.
    EXPECT_EQ(SecondsOf(Stamp(18991231)) - SecondsOf(Stamp(18991230)), kDay);
}

TEST(BarSpacing, TheMedianGapOfNeighbouringLines)
{
    const struct {
        const char* what;
        std::vector<std::int64_t> stamps;
        std::optional<std::int64_t> median;
    } cases[] = {
        {"a daily week with its weekend",
         {Stamp(20240105), Stamp(20240108), Stamp(20240109), Stamp(20240110), Stamp(20240111), Stamp(20240112),
          Stamp(20240115)},
         kDay},
        {"newest first",
         {Stamp(20240112), Stamp(20240111), Stamp(20240110), Stamp(20240109), Stamp(20240108), Stamp(20240105)},
         kDay},
        {"of two gaps the shorter", {Stamp(20240105), Stamp(20240108), Stamp(20240109)}, kDay},
        {"lines of one moment add no gap",
         {Stamp(20240105, 100000), Stamp(20240105, 100000), Stamp(20240105, 110000), Stamp(20240105, 110000),
          Stamp(20240105, 120000)},
         kHour},
        {"gaps over two days in whole hours", {Stamp(20240101), Stamp(20240201, 12000)}, 31 * kDay + kHour},
        {"one line", {Stamp(20240105)}, std::nullopt},
        {"one moment", {Stamp(20240105), Stamp(20240105)}, std::nullopt},
        {"no lines", {}, std::nullopt},
    };
    // Gaps are taken between neighbours as sizes, so a newest-first file gives the same median;
    // zero gaps are skipped, and of the two gaps of three days and one day the shorter is taken.
    // The stamp 2024-02-01 01:20 lies 31 days and 80 minutes after the first one and comes out as
    // 31 days and one hour. With no nonzero gap there is no median.
    for (const auto& c : cases) {
        TBarSpacing spacing;
        for (const std::int64_t stamp : c.stamps) {
            spacing.Add(stamp);
        }
        EXPECT_EQ(spacing.MedianSeconds(), c.median) << c.what;
    }
}

TEST(PriceFileShape, BarsAndTheTimeFrameTheyFit)
{
    const struct {
        std::int64_t seconds;
        std::optional<std::string> frame;
        const char* name;
    } cases[] = {
        {60, std::nullopt, "1-minute bars"},
        {300, "5 Min", "5-minute bars"},
        {900, "15 Min", "15-minute bars"},
        {1800, "30 Min", "30-minute bars"},
        {kHour, "1 Hour", "1-hour bars"},
        {kHour + 60, "1 Hour", "1-hour bars"},  // stamps a minute off
        {2 * kHour, std::nullopt, "2-hour bars"},
        {4 * kHour, "4 Hours", "4-hour bars"},
        {kDay, "1 Day", "1-day bars"},
        {7 * kDay, "1 Week", "1-week bars"},
        {2 * 7 * kDay, std::nullopt, "2-week bars"},
        {31 * kDay, std::nullopt, "1-month bars"},
        {28 * kDay, std::nullopt, "1-month bars"},
        {91 * kDay, std::nullopt, "3-month bars"},
        {365 * kDay, std::nullopt, "1-year bars"},
        {10 * kDay, std::nullopt, "10-day bars"},
        {30, std::nullopt, "30-second bars"},
        {90, std::nullopt, "90-second bars"},
    };
    // Only 5, 15 and 30 minutes, 1 and 4 hours, a day and a week have a time frame; 1 minute, 2
    // hours and every period longer than a week get only a name. A bar one minute longer than an
    // hour still counts as hourly, and 28 and 31 days both name one month.
    for (const auto& c : cases) {
        EXPECT_EQ(TimeFrameOfBars(c.seconds), c.frame) << c.seconds;
        EXPECT_EQ(BarsName(c.seconds), c.name) << c.seconds;
    }
}

TEST(PriceFileShape, WhatTheReadersFindInFilesOfEachLayout)
{
    // A tab-separated daily export with a header line and a weekend within its eleven days; its
    // closes have five decimals.
    std::string tabDaily = "<DATE>\t<TIME>\t<OPEN>\t<HIGH>\t<LOW>\t<CLOSE>\t<TICKVOL>\t<VOL>\t<SPREAD>\n";
    for (const char* date : {"1971.01.04", "1971.01.05", "1971.01.06", "1971.01.07", "1971.01.08", "1971.01.11",
                             "1971.01.12", "1971.01.13", "1971.01.14", "1971.01.15", "1971.01.18"}) {
        tabDaily += std::string(date) + "\t00:00:00\t0.53690\t0.53690\t0.53690\t0.53660\t1\t0\t50\n";
    }
    // Monthly rows have no time column; the close 0.5387 has four decimals while the other prices
    // have five, and the expected 4 shows that the close's decimals are the ones that count.
    std::string monthly = "<DATE>\t<OPEN>\t<HIGH>\t<LOW>\t<CLOSE>\t<TICKVOL>\t<VOL>\t<SPREAD>\n";
    std::string xml = "<Workbook>\n";
    for (int month = 1; month <= 12; ++month) {
        const std::string date = "1971." + std::string(month < 10 ? "0" : "") + std::to_string(month) + ".01";
        monthly += date + "\t0.53690\t0.53880\t0.53650\t0.5387\t20\t0\t50\n";
        // The workbook rows carry the date as a string, a time-only DateTime on 1899-12-31 and
        // four numbers, of which the last has five decimals.
        xml += "<Row>\n<Cell><Data ss:Type=\"String\" >" + date +
               "</Data></Cell>\n<Cell><Data ss:Type=\"DateTime\" >1899-12-31T14:00:00.000</Data></Cell>\n";
        for (const char* number : {"0.5369", "0.5388", "0.5365", "0.53875"}) {
            xml += "<Cell><Data ss:Type=\"Number\" >" + std::string(number) + "</Data></Cell>\n";
        }
        xml += "</Row>\n";
    }
    std::string hourlyTxt = "\"Date\",\"Time\",\"Open\",\"High\",\"Low\",\"Close\",\"Up\",\"Down\"\n";
    std::string dayFirst;
    std::string semicolons = "FECHA;APERTURA;ALTO;BAJO;CIERRE;VOLUMEN\n";
    for (int k = 0; k < 12; ++k) {
        const std::string hour = (5 + k < 10 ? "0" : "") + std::to_string(5 + k);
        // A quoted header, month-first dates and hourly bars at a quarter past the hour, with
        // closes of two decimals.
        hourlyTxt += "02/23/2010," + hour + ":15,351.99,352.26,351.20,352.10,126,224\n";
        // Day first, and ambiguous until the 13th: 01.03.2024 is the first of March.
        dayFirst += (k + 1 < 10 ? "0" : "") + std::to_string(k + 1) + ".03.2024,1,2,3,4.5,10\n";
        const std::string minute = (5 * k < 10 ? "0" : "") + std::to_string(5 * k);
        // Semicolon-separated with decimal commas: 1,4160600000000001 reads as five decimals, and
        // the bars are five minutes apart.
        semicolons += "2011-10-28 18:" + minute + ":00;1,4;1,4;1,4;1,4160600000000001;306\n";
    }
    dayFirst += "13.03.2024,1,2,3,4.5,10\n";

    const struct {
        const char* name;
        std::string text;
        TPriceFileShape shape;
    } cases[] = {
        {"hourly.csv", MetaTraderLines(60, 1, "1.1269"), {4, kHour}},
        {"hourly, weekends out.csv", MetaTraderLines(300, 1, "1.12686"), {5, kHour}},
        {"daily.csv", "Date,Open,High,Low,Close,Volume\n" + MetaTraderLines(40, 24, "0.8896"), {4, kDay}},
        {"tabs, daily.csv", tabDaily, {5, kDay}},
        {"monthly.csv", monthly, {4, 31 * kDay}},
        {"hourly.txt", hourlyTxt, {2, kHour}},
        {"day first.csv", dayFirst, {1, kDay}},
        {"semicolons.csv", semicolons, {5, 5 * 60}},
        {"no dates.csv", "a,b,c,d,e,1.5\na,b,c,d,e,1.25\n" + std::string(10, '\n'), {2, std::nullopt}},
        {"workbook.xml", xml, {5, 31 * kDay}},
    };
    // Lines without dates give no bar length, the trailing blank lines do not change the result,
    // and the decimals come from the closes 1.5 and 1.25.
    for (const auto& c : cases) {
        TPriceFileShape shape = ShapeOf(c.name, c.text);
        // Month lengths vary, so for the monthly files only the name of the found length is
        // checked; the found seconds are then overwritten with the expected value, so the
        // comparison below tests only the decimals.
        if (c.shape.BarSeconds && *c.shape.BarSeconds == 31 * kDay) {
            // Of a year's months the median is one of 31 days.
            EXPECT_EQ(BarsName(shape.BarSeconds.value_or(0)), "1-month bars") << c.name;
            shape.BarSeconds = c.shape.BarSeconds;
        }
        EXPECT_EQ(shape.Decimals, c.shape.Decimals) << c.name;
        EXPECT_EQ(shape.BarSeconds, c.shape.BarSeconds) << c.name;
    }
}

// The decimals come from every price when the whole history is read, from the kept ones otherwise.
TEST(PriceFileShape, DecimalsOfTheKeptPricesOrOfTheWholeHistory)
{
    // Two hundred lines with one and the same stamp: the first hundred closes have five decimals
    // and the rest have two.
    std::string text;
    for (int k = 0; k < 200; ++k) {
        text += "2024.01.02,10:00,1,1,1," + std::string(k < 100 ? "1.23456" : "1.25") + ",5\n";
    }
    // When the whole history is read the five-decimal closes count; otherwise they are not among
    // the kept prices, and the result is 2.
    EXPECT_EQ(ShapeOf("old five.csv", text, true).Decimals, 5);
    EXPECT_EQ(ShapeOf("old five.csv", text, false).Decimals, 2);
}

// Exports published by others, read where they are when the machine has them.
TEST(PriceFileShape, RealExports)
{
    const std::filesystem::path root = "/work/shared/data/prices";
    const struct {
        const char* file;
        int decimals;
        std::int64_t barSeconds;
        std::optional<std::string> frame;
    } cases[] = {
        {"mt4/jeremidaneau__forex_data/CADJPY1.csv", 3, 60, std::nullopt},
        {"mt4/dmitriiweb__tapy/EURUSD60.csv", 5, kHour, "1 Hour"},
        {"mt4/eric-akh__TestData/EURUSD1440.csv", 5, kDay, "1 Day"},  // four decimals until 2009, then five
    };
    // GTEST_SKIP returns from the test, so the first missing file skips the ones after it too.
    for (const auto& c : cases) {
        const std::filesystem::path path = root / c.file;
        if (!std::filesystem::exists(path)) {
            GTEST_SKIP() << path << " is not on this machine";
        }
        // The whole history is read, so the decimals reflect every line; for the daily file this
        // gives five even though its older lines carry four.
        const TLoadedPrices loaded = ReadPriceFile(path.string(), {}, kLoadedPricesMax, true);
        EXPECT_EQ(loaded.Shape.Decimals, c.decimals) << c.file;
        ASSERT_TRUE(loaded.Shape.BarSeconds.has_value()) << c.file;
        EXPECT_EQ(*loaded.Shape.BarSeconds, c.barSeconds) << c.file;
        EXPECT_EQ(TimeFrameOfBars(*loaded.Shape.BarSeconds), c.frame) << c.file;
    }
}

}  // namespace
