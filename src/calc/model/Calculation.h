#pragma once

#include "backtest/TrackRecord.h"
#include "calc/CalcFile.h"
#include "calc/CalcRecord.h"
#include "calc/CalculateInputs.h"
#include "calc/SignalLog.h"
#include "calc/SignalSizes.h"
#include "calc/model/FileOffer.h"
#include "prices/PriceFileShape.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// What a calculation window works on, without its controls: the two rows of price boxes, the
// history behind the long term, the settings, the results of the last Calculate as they are shown,
// the calculation file's record and the track record's key. The window turns its controls into
// these inputs and these outputs into its controls; the command line and the track record start
// from the same history.
namespace calc {

inline constexpr std::array<const char*, 15> kCurrencyNames = {"EUR/USD", "USD/CHF", "GBP/USD", "USD/JPY", "AUD/USD",
                                                               "EUR/GBP", "EUR/CHF", "EUR/JPY", "GBP/CHF", "GBP/JPY",
                                                               "EUR/AUD", "USD/CAD", "NZD/USD", "GOLD",    "Other"};
inline constexpr std::array<const char*, 6> kMarketNames = {"Forex",   "SpreadBetting", "Stocks",
                                                            "Futures", "Indices",       "Emini"};

enum class TTerm { Short = 0, Long = 1 };

// A price box whose number stands far from its row's: more than ten times the median of the row's
// numbers, or less than a tenth of it. Such a price is a typo far more often than a market's move.
struct TFarPrice {
    TTerm Term = TTerm::Short;
    std::size_t Box = 0;  // 0 .. 9, oldest first
    std::string Text;     // as the box holds it
    double Ratio = 1;     // the price over the median of its row
};

// "13358 is about 10,000 times its neighbours", "0.00013 is about a ten-thousandth of its
// neighbours": the ratio rounded to a power of ten or to two significant figures.
std::string FarPriceText(const TFarPrice& far);

// A term's results as the window shows them.
struct TShownResult {
    std::string StopLoss;
    std::string TakeProfit;
    std::string Predicted;
    std::string Percentages;  // "Buy 61.54% Sell 38.46%"
};

class TCalculation : public TCalcRecord {
public:
    enum class TState {
        NotCalculated,  // no results
        Calculated,     // results of the inputs as they are
        Stale           // results of earlier inputs, still shown
    };

    TCalculation();

    // --- inputs ---
    // The texts of the two rows, oldest first: the short term's ten, then the long term's ten.
    std::array<std::string, 2 * kShortTermPrices> Boxes;
    std::string ShortAddText;
    std::string StopLossText;
    std::string TakeProfitText;
    // The long term learns from the history ("From File") instead of its row.
    bool FromFile = false;
    std::int32_t TimeFrame = 1;  // indices of the lists, kept as a calculation file holds them
    std::int32_t Market = 0;
    std::int32_t Currency = 0;
    // The file the prices came from, or the file they were saved to since; empty for typed prices.
    std::string FileName;

    std::string& Box(TTerm term, std::size_t k) { return Boxes[Index(term, k)]; }
    const std::string& Box(TTerm term, std::size_t k) const { return Boxes[Index(term, k)]; }
    // Every box of the row holds text.
    bool RowComplete(TTerm term) const;
    // The row's prices; a text that is no number raises its conversion error.
    std::vector<double> RowPrices(TTerm term) const;
    void ClearRow(TTerm term);
    // The row moves one box to the left and `text` takes the newest box.
    void AddPrice(TTerm term, const std::string& text);
    void SetDecimals(std::int32_t decimals);

    // The close series of the file loaded last, oldest first; empty after Clear and before any load.
    const std::vector<double>& History() const { return history_; }
    void SetHistory(std::vector<double> prices);
    // What a Save of a window loaded from a file but not calculated stores as the long-term list:
    // the history's newest kLongTermPrices.
    std::vector<double> LongPriceList() const;
    // A price file's newest prices (up to kLongTermPrices) and its history: the newest ten shown in
    // both rows at the window's decimals, the rest learnt by the long term.
    void TakeOverPrices(const std::vector<double>& newest, std::vector<double> history, std::string fileName);
    // Clear: both rows, the history and the results.
    void Clear();

    // The row's prices that stand far from the others; none in a row of fewer than three positive
    // numbers, which has no median to stand far from.
    std::vector<TFarPrice> FarPrices(TTerm term) const;

    // --- what the price file loaded last shows of itself ---
    // Kept from that load until Clear, the next load or the user taking it up.
    void SetFileShape(const prices::TPriceFileShape& shape);
    // Its decimals and time frame while they differ from the window's; nullopt when they agree.
    std::optional<TFileOffer> FileOffer() const;
    // The user took the offer (the window has set its lists to it): it goes, and rows that still
    // show the file's newest prices show them at the decimals now chosen.
    void FileOfferTaken();

    // --- settings ---
    // The stop loss, take profit and decimals as they stand; a text that is no number raises.
    TSignalSettings Settings() const;
    // Every input of a Calculate, read once before any teaching; a text that is no number raises
    // its conversion error.
    TCalculateInputs Inputs() const;

    // --- state ---
    TState State() const;
    bool NotCalculated() const { return State() != TState::Calculated; }
    // An input the results depend on changed.
    void InputsChanged();
    // How many changes the inputs have had, so a Calculate can tell whether they changed under it.
    std::uint64_t Changes() const { return changes_; }

    // --- results ---
    std::array<TShownResult, 2> Shown;
    // Before a Calculate: no results, nothing shown.
    void ResetResults();
    // A term's inputs are in place before its teaching ends, so a failed teaching leaves them.
    void BeginTerm(TTerm term, const TCalculateInputs& inputs);
    void EndTerm(TTerm term, const TSignalOutput& output);
    // The results belong to the inputs as they are unless those changed since `changesBefore`.
    void EndCalculate(std::uint64_t changesBefore);
    // The results shown are those of the inputs as they are (after a Calculate, or a load).
    void MarkCalculated();
    // The signal log's two sections.
    TLogSection LogSection(TTerm term) const;

    // --- the calculation file ---
    TCalcFileRecord Record() const;
    // After a save to `fileName`: the record's empty rows are the terms without data.
    void Saved(const TCalcFileRecord& record, std::string fileName);
    // Everything a loaded file holds; its history is its long-term list back to the newest text
    // that is no number. A list index outside its list leaves that input as it is.
    void TakeOverRecord(const TCalcFileRecord& record, std::string fileName);

    // --- track record ---
    bool TrackRecordPossible() const { return history_.size() >= backtest::kMinTrackRecordPrices; }
    std::string TrackRecordHint() const;
    // None while a setting is no number.
    std::optional<backtest::TTrackRecordKey> TrackRecordKey() const;
    // Raises while a setting is no number.
    backtest::TTrackRecordInput TrackRecordInput() const;
    // Takes the line of a track record made of `key`; false when the inputs have moved on.
    bool TakeTrackRecordLine(const backtest::TTrackRecordLine& line, const backtest::TTrackRecordKey& key);
    // The line to show under the results: none once the history or settings changed, or while the
    // results shown are stale.
    const backtest::TTrackRecordLine* TrackRecordLine() const;

private:
    static std::size_t Index(TTerm term, std::size_t k)
    {
        return static_cast<std::size_t>(term) * kShortTermPrices + k;
    }

    std::vector<double> history_;
    std::optional<prices::TPriceFileShape> fileShape_;
    // The newest ten prices of the file loaded last, and the decimals the rows show them with.
    std::vector<double> fileRow_;
    std::int32_t fileRowDecimals_ = 0;
    std::uint64_t historyHash_;  // of history_, hashed once per history
    bool calculated_ = false;    // the results belong to the inputs as they are
    bool results_ = false;       // there are results to show
    std::uint64_t changes_ = 0;
    std::optional<backtest::TTrackRecordLine> line_;
    backtest::TTrackRecordKey lineKey_;
};

}  // namespace calc
