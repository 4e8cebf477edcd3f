#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

// The order prices taken from a signal of the active calculation window.
namespace money {

enum class TSignalTerm { Short, Long };

// The signal code that recommends no trade (0 buy, 1 sell).
inline constexpr std::int32_t kNoTrade = 2;

// What the money manager reads of the active calculation window for one term: its flag that
// the prices changed since the last calculation, the term's signal, and the texts as shown.
struct TSignalSnapshot {
    bool NotCalculated = true;
    std::int32_t Signal = kNoTrade;
    std::string Price;       // the newest price of the term's row
    std::string TakeProfit;  // the term's take-profit result
    std::string StopLoss;    // the term's stop-loss result
};

// Gives the snapshot of the active calculation window, or nothing when none is open.
using TSignalSource = std::function<std::optional<TSignalSnapshot>(TSignalTerm)>;

// Choosing a signal as the order source: either a message to show, or the three texts to copy.
struct TSignalOrder {
    std::string Error;          // the text of an "Error" box; empty when the texts are taken
    bool BackToManual = false;  // the source returns to "Manual" after the message
    std::string Open;
    std::string Limit;
    std::string StopLoss;
    bool Taken() const { return Error.empty(); }
};

// Without a window, or with prices changed since its last calculation, there is nothing to take;
// a no-trade signal is refused but leaves the source as chosen.
TSignalOrder OrderFromSignal(const std::optional<TSignalSnapshot>& snapshot);

}  // namespace money
