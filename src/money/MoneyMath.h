#pragma once

#include "runtime/Pips.h"

#include <cstdint>
#include <optional>
#include <string>

// The money manager's arithmetic: the money at risk, the trade in pips and in money, the lots to
// trade, and the texts the window shows them with.
namespace money {

// A risk above this share of the account needs the user's confirmation.
inline constexpr std::int32_t kMaxRecommendedRisk = 5;
// Decimals beyond this would not give a pip factor that fits 32 bits.
inline constexpr std::int32_t kMaxDecimals = rt::kMaxPipDecimals;

struct TAccount {
    std::int32_t Account = 0;      // whole money
    std::int32_t RiskPercent = 0;  // whole per cent
    double PipCost = 0;            // money per pip and lot
};

// Account * (RiskPercent / 100) * PipCost. EOverflow when it leaves the range of a double.
double RiskMoneyOf(const TAccount& account);

// The money rounded to whole units (a half to the even neighbour) followed by "$".
std::string WholeMoneyText(double money);

struct TOrder {
    double Open = 0;
    double Limit = 0;
    double StopLoss = 0;
};

// The figures of one calculation, filled in the order they are computed. A division by zero or
// an overflow stops it and leaves the later ones empty.
struct TTradeFigures {
    std::optional<double> RiskPips;
    std::optional<double> TradeRisk;
    std::optional<double> RewardPips;
    std::optional<double> TradeReward;
    std::optional<double> ProfitRatio;
    std::optional<double> LotsToTrade;
    bool Complete() const { return LotsToTrade.has_value(); }
};

// `riskMoney` is the money at risk of the last account step; a pip factor of 0 (decimals never
// read) gives no risk and so stops at the ratio.
TTradeFigures CalculateTrade(const TOrder& order, double pipCost, std::int32_t pipFactor, double riskMoney);

// "%.2f"; a negative zero shows as "0.00".
std::string TwoDecimals(double value);

// The value format of a bar chart: "0." and one "#" per decimal.
std::string BarValueFormat(std::int32_t decimals);
// A value in that format: at most that many decimals, without trailing zeros or a trailing point.
std::string FormatBarValue(double value, std::int32_t decimals);

// The risk's and the reward's share of their sum, in per cent; finite for any finite pips that
// are not both zero.
struct TPieShares {
    double Risk = 0;
    double Reward = 0;
};
TPieShares PieShares(double riskPips, double rewardPips);
// The slice label format "##0%": the share in whole per cent.
std::string PercentText(double percent);

}  // namespace money
