/*
 * Builds what the track record window shows from a walk-forward test's steps. It refuses unusable
 * settings and says when a history is too short, picks a default step, and keys a record by its
 * prices' hash and settings. It turns one kind's trades into an equity curve with its largest
 * drawdown and thins a long curve to the points worth drawing. It also writes the line that
 * compares the short term's win rate interval with a coin flip's rate.
 */
#include "backtest/TrackRecord.h"

#include "backtest/StepsFile.h"
#include "runtime/Convert.h"
#include "runtime/Exceptions.h"

#include <algorithm>

namespace backtest {

std::string TooShortForTrackRecordText(std::size_t prices)
{
    return "A track record needs a history of at least " + std::to_string(kMinTrackRecordPrices) +
           " prices loaded from a price file; this window holds " + std::to_string(prices) + ".";
}

TTrackRecordKey KeyOf(const TTrackRecordInput& input) { return {PricesHash(input.History), input.Settings}; }

void CheckTrackRecordSettings(const calc::TSignalSettings& settings)
{
    if (settings.StopLossPips < 1 || settings.TakeProfitPips < 1) {
        throw rt::Exception("A track record needs a stop loss and a take profit of at least 1 pip: a level at the "
                            "price would end every trade at its first bar.");
    }
}

std::vector<std::size_t> EnvelopeOf(const std::vector<double>& values, std::size_t most)
{
    // Fewer than 4 points could not hold the first and last points together with one bucket's low
    // and high.
    most = std::max<std::size_t>(most, 4);
    std::vector<std::size_t> kept;
    if (values.size() <= most) {
        for (std::size_t k = 0; k < values.size(); ++k) {
            kept.push_back(k);
        }
        return kept;
    }
    const std::size_t buckets = (most - 2) / 2;  // two points each, and the first and last besides
    // Example: 1000 values with most 10 give 4 buckets of (1000 + 3) / 4 = 250 values. Rounding up
    // lets the buckets cover every value, with the last one possibly shorter, so at most 1 + 2 × 4
    // + 1 = 10 points are kept.
    const std::size_t bucket = (values.size() + buckets - 1) / buckets;
    kept.reserve(most);
    kept.push_back(0);
    for (std::size_t first = 0; first < values.size(); first += bucket) {
        const std::size_t end = std::min(values.size(), first + bucket);
        std::size_t low = first;
        std::size_t high = first;
        for (std::size_t k = first; k < end; ++k) {
            low = values[k] < values[low] ? k : low;
            high = values[k] > values[high] ? k : high;
        }
        // Low and high go in index order, so the kept indices stay ascending. An index that was
        // just kept, such as 0 in the first bucket or a low equal to the high, is not added twice.
        for (const std::size_t k : {std::min(low, high), std::max(low, high)}) {
            if (k != kept.back()) {
                kept.push_back(k);
            }
        }
    }
    // The last index is added unless a bucket's extreme already was it.
    if (kept.back() != values.size() - 1) {
        kept.push_back(values.size() - 1);
    }
    return kept;
}

std::size_t DefaultTrackRecordStep(std::size_t prices, std::size_t horizon)
{
    const std::size_t everyBar = StepCount(prices, 1, horizon);
    // Rounding up keeps the test within the limit. With 7000 steps at every bar, (7000 + 2999) /
    // 3000 gives a step of 3, and (7000 - 1) / 3 + 1 gives 2334 steps. The step is never below 1.
    return std::max<std::size_t>(1, (everyBar + kDefaultTrackRecordSteps - 1) / kDefaultTrackRecordSteps);
}

TEquityCurve EquityCurveOf(const std::vector<TStepResult>& steps, TTradeResult TStepResult::*which)
{
    TEquityCurve curve;
    double total = 0;
    double peak = 0;
    std::size_t peakAt = 0;
    for (const TStepResult& step : steps) {
        const TTradeResult& trade = step.*which;
        // Only buy and sell steps are trades; every other step leaves the curve as it is.
        if (trade.Signal != calc::kBuy && trade.Signal != calc::kSell) {
            continue;
        }
        total += trade.Pips;
        curve.Pips.push_back(total);
        // Peak and Trough count trades, and the peak starts at the opening 0 pips with peakAt 0. A
        // curve that only falls therefore still has a drawdown, with Peak 0 meaning that the fall
        // began before the first trade.
        if (total > peak) {
            peak = total;
            peakAt = curve.Pips.size();
        } else if (peak - total > curve.Drawdown) {
            curve.Drawdown = peak - total;
            curve.Peak = peakAt;
            curve.Trough = curve.Pips.size();
        }
    }
    return curve;
}

std::string WinRateText(const TSummary& summary)
{
    if (summary.Decided() == 0) {
        return "-";
    }
    const auto percent = [](double share) { return rt::FormatFixed(100 * share, 1) + " %"; };
    return percent(summary.WinShare()) + " (" + percent(summary.WinRate.Low) + ".." + percent(summary.WinRate.High) +
           ")";
}

TTrackRecordLine TrackRecordLineOf(const std::vector<TStepResult>& steps)
{
    const TSummary signal = Summarise(steps, &TStepResult::Short);
    const TSummary coin = Summarise(steps, &TStepResult::CoinFlip);
    TTrackRecordLine line;
    // If either the signal or the coin flip has no decided short trade, there is no rate to
    // compare, and Verdict stays 0.
    if (signal.Decided() == 0 || coin.Decided() == 0) {
        const std::string none = ": no short-term trade was decided within the horizon";
        line.Text = "Track record on this file" + none;
        line.Brief = "Track record" + none;
        return line;
    }
    const double coinRate = coin.WinShare();
    const auto text = [&](const std::string& title, const std::string& sign) {
        const auto percent = [&sign](double share) { return rt::FormatFixed(100 * share, 1) + sign; };
        return title + ": short " + percent(signal.WinShare()) + " won (" +
               rt::FormatFixed(100 * signal.WinRate.Low, 1) + "-" + percent(signal.WinRate.High) + "), coin flip " +
               percent(coinRate);
    };
    line.Text = text("Track record on this file", " %");
    line.Brief = text("Track record", "%");
    // The verdict is +1 only when the whole interval lies above the coin flip's rate and -1 only
    // when it lies wholly below it. An interval that contains the rate gives 0.
    line.Verdict = signal.WinRate.Low > coinRate ? 1 : signal.WinRate.High < coinRate ? -1 : 0;
    return line;
}

}  // namespace backtest
