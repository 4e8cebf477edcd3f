/*
 * Turns the steps of a track record into what is shown of them: the text for a history too short,
 * a check of the stop-loss and take-profit settings, a default step, a running equity curve of one
 * kind of trade, and a one-line summary that sets the short-term signal's win rate against a coin
 * flip's.
 */
#include "calc/TrackRecord.h"

#include "runtime/Convert.h"
#include "runtime/Exceptions.h"

#include <algorithm>

namespace calc {

std::string TooShortForTrackRecordText(std::size_t prices)
{
    return "A track record needs a history of at least " + std::to_string(kMinTrackRecordPrices) +
           " prices loaded from a price file; this window holds " + std::to_string(prices) + ".";
}

void CheckTrackRecordSettings(const TSignalSettings& settings)
{
    if (settings.StopLossPips < 0 || settings.TakeProfitPips < 0) {
        throw rt::Exception("A track record needs a stop loss and a take profit of at least 0 pips.");
    }
}

std::size_t DefaultTrackRecordStep(std::size_t prices, std::size_t horizon)
{
    // The step is rounded up so the test takes at most about kDefaultTrackRecordSteps steps. If
    // testing every bar gives 2.5 times that many, the step is 3. It is never below 1.
    const std::size_t everyBar = StepCount(prices, 1, horizon);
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
        // Steps without a buy or sell for this kind add no point to the curve.
        if (trade.Signal != kBuy && trade.Signal != kSell) {
            continue;
        }
        total += trade.Pips;
        curve.Pips.push_back(total);
        // Peak and Trough are 1-based positions in Pips, with 0 standing for the start before any
        // trade. Totals of 10, -20 and -15 give a drawdown of 30, from Peak 1 to Trough 2.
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

std::string PercentText(double share) { return rt::FormatFixed(100 * share, 1) + " %"; }

TTrackRecordLine TrackRecordLineOf(const std::vector<TStepResult>& steps)
{
    const TSummary signal = Summarise(steps, &TStepResult::Short);
    const TSummary coin = Summarise(steps, &TStepResult::CoinFlip);
    TTrackRecordLine line;
    const std::size_t decided = signal.Wins + signal.Losses;
    const std::size_t coinDecided = coin.Wins + coin.Losses;
    if (decided == 0 || coinDecided == 0) {
        line.Text = "Track record on this file: no short-term trade was decided within the horizon";
        return line;
    }
    const double coinRate = static_cast<double>(coin.Wins) / static_cast<double>(coinDecided);
    line.Text = "Track record on this file: short " +
                PercentText(static_cast<double>(signal.Wins) / static_cast<double>(decided)) + " won (" +
                rt::FormatFixed(100 * signal.WinRate.Low, 1) + "-" + PercentText(signal.WinRate.High) +
                "), coin flip " + PercentText(coinRate);
    // The verdict is 1 when even the low end of the win rate's range beats the coin flip, and -1
    // when even its high end falls short of it. It is 0 while the range holds the coin flip's
    // rate.
    line.Verdict = signal.WinRate.Low > coinRate ? 1 : signal.WinRate.High < coinRate ? -1 : 0;
    return line;
}

}  // namespace calc
