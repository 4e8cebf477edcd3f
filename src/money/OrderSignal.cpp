/*
 * Turns a signal snapshot into order prices, or into an error text when the snapshot gives nothing
 * to trade.
 */
#include "money/OrderSignal.h"

#include "money/MoneyTexts.h"

namespace money {

TSignalOrder OrderFromSignal(const std::optional<TSignalSnapshot>& snapshot)
{
    TSignalOrder order;
    // Only this case sets BackToManual; for a no-trade signal the prices stay at their defaults.
    if (!snapshot || snapshot->NotCalculated) {
        order.Error = kCalculateFirst;
        order.BackToManual = true;
    } else if (snapshot->Signal == kNoTrade) {
        order.Error = kNoTradeSignal;
    } else {
        order.Open = snapshot->Price;
        order.Limit = snapshot->TakeProfit;
        order.StopLoss = snapshot->StopLoss;
    }
    return order;
}

}  // namespace money
