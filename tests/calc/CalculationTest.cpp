/*
 * Tests TCalculation, the model behind the calculation window. It checks how a loaded history
 * becomes the ten box rows and the long-term inputs, and how the state moves between
 * NotCalculated, Calculated and Stale. It also checks how a calculation round-trips through
 * TCalcFileRecord and when a track-record line stays attached. The Calculate helper copies a real
 * run: it reads the change counter and the inputs first, resets the results, begins and ends each
 * term with a fixed output, and hands the earlier counter to EndCalculate. EndCalculate compares
 * that counter to decide whether the results are current or stale.
 */
#include "calc/model/Calculation.h"

#include "Expect.h"
#include "backtest/StepsFile.h"
#include "runtime/Convert.h"
#include "runtime/Exceptions.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace calc;
using TState = TCalculation::TState;

namespace {

// 120 prices with five decimals, as a broker's file gives them.
std::vector<double> FiveDecimalHistory()
{
    std::vector<double> prices;
    for (int i = 0; i < 120; ++i) {
        // Each price passes through five-decimal text; for example, i = 119 gives 1.1 + 0.04403 =
        // 1.14403, which a four-decimal box shows as "1.1440".
        prices.push_back(rt::StrToFloat(rt::FormatFixed(1.10000 + 0.00037 * i + (i % 7) * 0.00011, 5)));
    }
    return prices;
}

TCalculation Loaded(std::int32_t decimals = 4)
{
    TCalculation c;
    c.StopLossText = "30";
    c.TakeProfitText = "40";
    c.SetDecimals(decimals);
    c.FromFile = true;
    const std::vector<double> history = FiveDecimalHistory();
    // The newest 50 of the 120 prices become the loaded prices, and the full 120 are kept as
    // history.
    c.TakeOverPrices({history.end() - 50, history.end()}, history, "EURUSD60.csv");
    return c;
}

TSignalOutput Output(std::int32_t signal)
{
    TSignalOutput out;
    out.Series = std::vector<double>(11, 1.2);
    out.Predicted = 1.23456;
    // The decision shows as "Buy 61.50% Sell 38.50%". At four decimals, 1.2 is shown as the stop
    // loss "1.2000" and the prediction 1.23456 as "1.2346".
    out.Decision = {signal, 61.5F, 38.5F, 1.2, 1.3};
    return out;
}

// Both terms taught on `c`'s inputs, as a Calculate ends.
void Calculate(TCalculation& c)
{
    // The counter is read before the inputs are taken, so a change made during teaching leaves it
    // behind and EndCalculate marks the results stale.
    const std::uint64_t before = c.Changes();
    const TCalculateInputs inputs = c.Inputs();
    c.ResetResults();
    for (const TTerm term : {TTerm::Short, TTerm::Long}) {
        c.BeginTerm(term, inputs);
        c.EndTerm(term, Output(kBuy));
    }
    c.EndCalculate(before);
}

}  // namespace

// A loaded file's rows are its newest ten as the boxes show them, and a Calculate reads those
// shown numbers; the long term learns from the history's newest fifty, as the command line's.
TEST(Calculation, RowsHoldThePricesAsShownAndTheLongTermTheHistory)
{
    const TCalculation c = Loaded(4);
    EXPECT_EQ(c.Box(TTerm::Short, 9), "1.1440");
    EXPECT_EQ(c.Box(TTerm::Long, 9), c.Box(TTerm::Short, 9));
    EXPECT_EQ(c.FileName, "EURUSD60.csv");
    ASSERT_EQ(c.History().size(), 120u);
    const TCalculateInputs in = c.Inputs();
    ASSERT_TRUE(in.Short && in.Long);
    EXPECT_EQ(in.Short->Series.back(), 1.144) << "what the box shows, not 1.14403";
    EXPECT_EQ(in.StopLossPips, 30);
    EXPECT_EQ(in.TakeProfitPips, 40);
    EXPECT_EQ(in.TimeFrame, 1);

    // CalculateInputsOf builds the command line's inputs from the same settings and history, for
    // comparison.
    const TCalculateInputs cli = CalculateInputsOf(c.Settings(), LoadedRows(c.History()));
    EXPECT_EQ(in.Long->Series, cli.Long->Series) << "the same fifty prices as the command line";
    EXPECT_EQ(c.LongPriceList(), cli.Long->Series);
    // At the file's own decimals the rows are the file's prices.
    EXPECT_EQ(Loaded(5).Inputs().Short->Series, cli.Short->Series);

    TCalculation bad = Loaded();
    bad.Box(TTerm::Short, 3) = "1,2x";
    // The error comes from reading the box text, not from the file.
    EXPECT_ERROR(rt::EConvertError, bad.Inputs(), "'1,2x' is not a valid floating point value");
    bad.StopLossText = "thirty";
    EXPECT_THROW(bad.Settings(), rt::EConvertError);
    // With settings that do not parse, there is no key to match a track record against.
    EXPECT_FALSE(bad.TrackRecordKey());
}

TEST(Calculation, StateFollowsCalculateInputsAndClear)
{
    TCalculation c = Loaded();
    EXPECT_EQ(c.State(), TState::NotCalculated);
    c.InputsChanged();
    EXPECT_EQ(c.State(), TState::NotCalculated) << "no results to mark";
    Calculate(c);
    EXPECT_EQ(c.State(), TState::Calculated);
    EXPECT_EQ(c.Shown[0].Percentages, "Buy 61.50% Sell 38.50%");
    EXPECT_EQ(c.Shown[1].Predicted, "1.2346");
    EXPECT_EQ(c.Shown[0].StopLoss, "1.2000");
    // Adding a price shifts the row so the new price sits in the last box, and it marks the
    // results stale.
    c.AddPrice(TTerm::Short, "1.1500");
    EXPECT_EQ(c.State(), TState::Stale);
    EXPECT_EQ(c.Box(TTerm::Short, 9), "1.1500");
    EXPECT_TRUE(c.NotCalculated());
    Calculate(c);
    EXPECT_EQ(c.State(), TState::Calculated);

    // Inputs changed while the networks learnt: the results are of the inputs before.
    const std::uint64_t before = c.Changes();
    c.ResetResults();
    c.BeginTerm(TTerm::Short, c.Inputs());
    c.EndTerm(TTerm::Short, Output(kNoTrade));
    c.Box(TTerm::Short, 0) = "1.1";
    c.InputsChanged();
    // The counter is from before InputsChanged, so the results just taught describe earlier
    // inputs.
    c.EndCalculate(before);
    EXPECT_EQ(c.State(), TState::Stale);
    EXPECT_EQ(c.Shown[0].StopLoss, "") << "no levels for NOTRADE";

    c.Clear();
    EXPECT_EQ(c.State(), TState::NotCalculated);
    EXPECT_TRUE(c.History().empty());
    EXPECT_FALSE(c.RowComplete(TTerm::Short));
    Calculate(c);
    // With no inputs left, the run still ends Calculated.
    EXPECT_EQ(c.State(), TState::Calculated) << "nothing to calculate is calculated";
    c.InputsChanged();
    EXPECT_EQ(c.State(), TState::NotCalculated) << "but shows nothing to mark";
}

TEST(Calculation, RecordRoundTripsAndKeepsTheLoadedPricesUntilCalculated)
{
    TCalculation loaded = Loaded();
    loaded.Market = 2;
    loaded.Currency = 13;
    TCalcFileRecord before = loaded.Record();
    // Record writes the 50 loaded prices and 0 for a prediction not yet made.
    ASSERT_EQ(before.LongSeries.size(), 51u) << "the loaded fifty and a predicted 0";
    EXPECT_EQ(before.LongSeries[49], loaded.History().back());
    EXPECT_TRUE(before.NotCalculated);
    EXPECT_TRUE(before.StopLossShortText.empty());

    Calculate(loaded);
    const TCalcFileRecord done = loaded.Record();
    EXPECT_FALSE(done.NotCalculated);
    TCalculation back;
    back.TakeOverRecord(done, "done.SAV");
    EXPECT_EQ(back.Record(), done);
    EXPECT_EQ(back.State(), TState::Calculated);
    EXPECT_EQ(back.FileName, "done.SAV");
    // Output's eleven 1.2 values minus the prediction give ten history prices.
    EXPECT_EQ(back.History(), std::vector<double>(10, 1.2)) << "the long-term series, predicted price left out";

    // A list text that is no number cuts the history there; list indices past a list are ignored.
    TCalcFileRecord odd = before;
    // Indices 21 to 49, the 29 values after the NaN, become the history; the prediction at index
    // 50 is left out.
    odd.LongSeries[20] = std::nan("");
    odd.TimeFrame = 9;
    odd.Market = -1;
    TCalculation partial;
    partial.TakeOverRecord(odd, "odd.SAV");
    EXPECT_EQ(partial.History().size(), 29u);
    // The out-of-list values are ignored, so the defaults 1 and 0 stay.
    EXPECT_EQ(partial.TimeFrame, 1);
    EXPECT_EQ(partial.Market, 0);

    // Saved after the inputs changed: its results are of earlier prices.
    Calculate(loaded);
    loaded.Box(TTerm::Short, 0) = "1.0";
    loaded.InputsChanged();
    TCalculation stale;
    // The stale state is carried through the record into a fresh TCalculation.
    stale.TakeOverRecord(loaded.Record(), "stale.SAV");
    EXPECT_EQ(stale.State(), TState::Stale);
}

TEST(Calculation, TrackRecordLineStaysWithItsHistoryAndSettings)
{
    TCalculation c = Loaded();
    ASSERT_TRUE(c.TrackRecordPossible());
    const backtest::TTrackRecordInput input = c.TrackRecordInput();
    EXPECT_EQ(input.Name, "EURUSD60.csv");
    // Time frame index 1 is shown as "15 Min" in the track-record input.
    EXPECT_EQ(input.TimeFrame, "15 Min");
    EXPECT_EQ(input.History, c.History());
    const backtest::TTrackRecordKey key = backtest::KeyOf(input);
    EXPECT_EQ(c.TrackRecordKey(), key);

    const backtest::TTrackRecordLine line{"Track record on this file", "Track record", 1};
    // The key matches the current history and settings, so the line is taken.
    ASSERT_TRUE(c.TakeTrackRecordLine(line, key));
    ASSERT_NE(c.TrackRecordLine(), nullptr);
    Calculate(c);
    c.Box(TTerm::Short, 0) = "1.2";
    c.InputsChanged();
    EXPECT_EQ(c.TrackRecordLine(), nullptr) << "the stale note takes its place";
    Calculate(c);
    // Changing a box edits a row, not the history, so the line returns after the next calculation.
    EXPECT_NE(c.TrackRecordLine(), nullptr) << "a row is not the history";
    c.TakeProfitText = "41";
    c.InputsChanged();
    Calculate(c);
    EXPECT_EQ(c.TrackRecordLine(), nullptr) << "other settings";
    // A line run with the earlier settings no longer matches and is refused.
    EXPECT_FALSE(c.TakeTrackRecordLine(line, key)) << "a run of the earlier settings";

    c.SetHistory(std::vector<double>(99, 1.1));
    EXPECT_FALSE(c.TrackRecordPossible());
    // With 99 prices, the hint gives the text for a history too short for a track record.
    EXPECT_EQ(c.TrackRecordHint(), backtest::TooShortForTrackRecordText(99));
}
