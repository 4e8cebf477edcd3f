#pragma once

#include "backtest/WalkForward.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// How well the signal has done on a history: the walk-forward test as a trader reads it.
namespace backtest {

// A history shorter than this gives too few steps to say anything.
inline constexpr std::size_t kMinTrackRecordPrices = 100;
// What the window says when the history is shorter.
std::string TooShortForTrackRecordText(std::size_t prices);

// Refuses a stop loss or take profit below one pip (rt::Exception), in the window's words.
void CheckTrackRecordSettings(const calc::TSignalSettings& settings);

// Steps a default test takes at most: on two cores they finish in well under a minute.
inline constexpr std::size_t kDefaultTrackRecordSteps = 3000;
// The smallest step that keeps a test of `prices` prices within kDefaultTrackRecordSteps steps.
std::size_t DefaultTrackRecordStep(std::size_t prices, std::size_t horizon);

// One kind's cumulative pips, trade by trade (NOTRADE steps left out), and its largest fall from
// a peak to a later trough.
struct TEquityCurve {
    std::vector<double> Pips;  // after trade 1, 2, ...
    double Drawdown = 0;       // 0 or more
    std::size_t Peak = 0;      // trade numbers (0: before the first trade)
    std::size_t Trough = 0;
};
TEquityCurve EquityCurveOf(const std::vector<TStepResult>& steps, TTradeResult TStepResult::*which);

// The points of a long curve worth drawing, at most `most` (4 or more) of them, in order: the
// first, the last, and each bucket's lowest and highest, so the envelope and every swing wider than
// a bucket stay. A curve of `most` points or fewer keeps them all.
std::vector<std::size_t> EnvelopeOf(const std::vector<double>& values, std::size_t most);

// What a track record was made of: a history, by its prices' hash, and the signal's settings.
struct TTrackRecordKey {
    std::uint64_t PricesHash = 0;
    calc::TSignalSettings Settings;

    bool operator==(const TTrackRecordKey&) const = default;
};

// What a track record is made of, gathered once from the calculation window that asks for it: the
// test goes on whatever that window does next.
struct TTrackRecordInput {
    std::vector<double> History;
    calc::TSignalSettings Settings;
    std::string Name;       // what the history is called ("EURUSD60.csv")
    std::string TimeFrame;  // as the calculation window names it
};
// The key the input's line is shown under.
TTrackRecordKey KeyOf(const TTrackRecordInput& input);

// The line under the calculation window's results, in full and as briefly as its narrow place
// needs, and whether the short term's interval lies wholly above (+1) or below (-1) the coin
// flip's rate, or neither (0).
struct TTrackRecordLine {
    std::string Text;   // "Track record on this file: short 50.4 % won (44.1-56.7 %), coin flip 43.0 %"
    std::string Brief;  // "Track record: short 50.4% won (44.1-56.7%), coin flip 43.0%"
    int Verdict = 0;
};
TTrackRecordLine TrackRecordLineOf(const std::vector<TStepResult>& steps);

// The track record table's win rate with its interval, "50.4 % (44.1 %..56.7 %)", or "-" when no
// trade was decided.
std::string WinRateText(const TSummary& summary);

}  // namespace backtest
