#include "money/MoneyMath.h"

#include "runtime/Convert.h"
#include "runtime/Exceptions.h"
#include "runtime/FloatMath.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace money {

namespace {

// From 2^53 on every double is whole.
constexpr double kAllWhole = 0x1p53;

// A whole double of kAllWhole or more: its shortest digits that read back as the same number,
// padded with zeros. 5E22 is written as 5 and 22 zeros, not as the exact binary value
// 49999999999999995805696, whose last digits mean nothing.
std::string WholeDigits(double value)
{
    char buffer[32];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    const std::string_view text(buffer, static_cast<std::size_t>(end - buffer));
    const std::size_t e = text.find('e');
    std::string digits = value < 0 ? "-" : "";
    std::size_t count = 0;
    for (const char c : text.substr(0, e)) {
        if (c >= '0' && c <= '9') {
            digits.push_back(c);
            ++count;
        }
    }
    const auto exponent = static_cast<std::size_t>(std::stoi(std::string(text.substr(e + 1))));
    return digits.append(exponent + 1 - count, '0');
}

// printf's "%.<decimals>f" below kAllWhole; above it the whole digits and zero decimals.
std::string Fixed(double value, int decimals)
{
    if (std::fabs(rt::CheckFinite(value)) >= kAllWhole) {
        return WholeDigits(value) + (decimals > 0 ? "." + std::string(static_cast<std::size_t>(decimals), '0') : "");
    }
    if (value == 0) {
        value = 0;  // no "-0.00"
    }
    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    if (ec != std::errc()) {
        throw rt::EOverflow();
    }
    return std::string(buffer, end);
}

int UsableDecimals(std::int32_t decimals) { return std::clamp(decimals, 0, kMaxDecimals); }

}  // namespace

double RiskMoneyOf(const TAccount& account)
{
    return rt::CheckFinite(static_cast<double>(account.Account) * (static_cast<double>(account.RiskPercent) / 100.0) *
                           account.PipCost);
}

std::string WholeMoneyText(double money)
{
    if (std::fabs(rt::CheckFinite(money)) < kAllWhole) {
        return rt::IntToStr(rt::RoundHalfEven(money)) + "$";
    }
    return Fixed(money, 0) + "$";
}

TTradeFigures CalculateTrade(const TOrder& order, double pipCost, std::int32_t pipFactor, double riskMoney)
{
    TTradeFigures figures;
    try {
        const double riskPips = rt::CheckFinite(std::fabs(order.Open - order.StopLoss) * pipFactor);
        figures.RiskPips = riskPips;
        const double tradeRisk = rt::CheckFinite(riskPips * pipCost);
        figures.TradeRisk = tradeRisk;
        const double rewardPips = rt::CheckFinite(std::fabs(order.Limit - order.Open) * pipFactor);
        figures.RewardPips = rewardPips;
        figures.TradeReward = rt::CheckFinite(rewardPips * pipCost);
        figures.ProfitRatio = rt::CheckFinite(rt::CheckedDiv(rewardPips, riskPips));
        figures.LotsToTrade = rt::CheckFinite(rt::CheckedDiv(riskMoney, tradeRisk));
    } catch (const rt::EMathError&) {
        // The figures so far stand; the caller reports the failure.
    }
    return figures;
}

std::string TwoDecimals(double value) { return Fixed(value, 2); }

std::string BarValueFormat(std::int32_t decimals)
{
    return "0." + std::string(static_cast<std::size_t>(UsableDecimals(decimals)), '#');
}

std::string FormatBarValue(double value, std::int32_t decimals)
{
    std::string text = Fixed(value, UsableDecimals(decimals));
    if (text.find('.') != std::string::npos) {
        text.erase(text.find_last_not_of('0') + 1);
        if (text.back() == '.') {
            text.pop_back();
        }
    }
    return text == "-0" ? "0" : text;
}

TPieShares PieShares(double riskPips, double rewardPips)
{
    // Halved first, so that two pips near the top of the double range still add up.
    const double risk = rt::CheckFinite(riskPips) / 2;
    const double reward = rt::CheckFinite(rewardPips) / 2;
    const double riskShare = rt::CheckedDiv(risk, risk + reward) * 100;
    return {riskShare, 100 - riskShare};
}

std::string PercentText(double percent) { return rt::IntToStr(rt::RoundHalfEven(rt::CheckFinite(percent))) + "%"; }

}  // namespace money
