/*
 * Defines the money manager's longer messages, declared extern in the header. The lines within
 * each message are separated by "\r\n".
 */
#include "money/MoneyTexts.h"

namespace money {

// The 5% named here is the same figure as kMaxRecommendedRisk; changing one leaves the other out
// of step.
const char* const kRiskQuestion =
    "Vantrell only recommend using 1-2% of you account on any one trade and never more than 5%.\r\n"
    "However if you wish use a higher risk setting, please initial the "
    "\"YES - I Understand & Accept The Risk\" box,\r\n"
    "saying you understand the risk and that Vantrell is in no way responsible for any losses that may occur using "
    "such high risk.";

// OrderFromSignal returns this when there is no snapshot or the snapshot is not calculated.
const char* const kCalculateFirst =
    "Before loading signal results into Money Manager please calculate them first in main Vantrell Window";

// OrderFromSignal returns this when the snapshot's signal is kNoTrade.
const char* const kNoTradeSignal =
    "Vantrell calculated No-Trade Signal - that means it recommends not to open any trades now.\r\n"
    "Try again later or use price data from other currency or timeframe!";

// The order must stay account, order, results, because the picture's Tag indexes this array;
// adding a text means changing the size here and in the header.
const std::array<const char*, 3> ManagerHelpTexts = {
    "Step 1: Please set your account details: size of deposit, Account type and Pips cost.\r\n"
    "Also you should set the maximum risk of the trade.\r\n"
    "Vantrell only recommends using 1-2% of your account on any one trade and never more than 5%.",
    "Step 2: Please input your order parameters: Open order price value, Limit (take profit) price and Stop loss "
    "price.\r\n"
    "You can set them manually or take from Vantrell signal result calculations.",
    "Here you can see the results of money management calculation:\r\n"
    "your trade risk and reward and the number of lots recommended to trade.",
};

}  // namespace money
