/*
 * Keeps a calculation window's state apart from its controls and moves it between inputs, results
 * and the calculation file. Price texts live in Boxes, twenty strings addressed by term and
 * position; a loaded price file adds a history, its newest row and its shape. A Calculate reads
 * Inputs once, calls BeginTerm and EndTerm for each term, then EndCalculate, which compares the
 * change counter with its earlier value to tell Calculated from Stale. Every edit goes through
 * InputsChanged, which bumps that counter and drops a track-record line whose key no longer
 * matches.
 */
#include "calc/model/Calculation.h"

#include "backtest/StepsFile.h"
#include "runtime/Convert.h"
#include "runtime/Pips.h"
#include "settings/TimeFrameOptions.h"

#include <algorithm>
#include <cmath>

namespace calc {

namespace {

// A price this many times the median of its row, or this many times smaller, stands far from it.
constexpr double kFarFactor = 10;

// "10,000": whole numbers with their thousands grouped.
std::string Grouped(double whole)
{
    // One comma goes in for each three digits counted from the right, so 1234567 gives
    // "1,234,567". Three digits or fewer get none.
    std::string digits = rt::FormatFixed(whole, 0);
    for (std::size_t at = digits.size(); at > 3; at -= 3) {
        digits.insert(at - 3, ",");
    }
    return digits;
}

// A ratio of 10 or more as people say it: a power of ten when it is near one (within about 15 %),
// else two significant figures.
std::string Readable(double ratio)
{
    // A band of 0.06 in the exponent is a factor of about 1.15 either way. 9800 has exponent
    // 3.991, near 4, so it reads "10,000". 13358 has 4.126, so the unit is 1000 and it reads
    // "13,000".
    const double exponent = std::log10(ratio);
    const double power = std::round(exponent);
    if (std::fabs(exponent - power) < 0.06) {
        return Grouped(std::pow(10.0, power));
    }
    const double unit = std::pow(10.0, std::floor(exponent) - 1);
    return Grouped(std::round(ratio / unit) * unit);
}

// "a ten-thousandth": the fractions that have names.
constexpr const char* kFractionNames[] = {"a tenth",          "a hundredth",          "a thousandth",
                                          "a ten-thousandth", "a hundred-thousandth", "a millionth"};

}  // namespace

std::string FarPriceText(const TFarPrice& far)
{
    const std::string price = std::string(rt::TrimControl(far.Text));
    if (far.Ratio >= 1) {
        return price + " is about " + Readable(far.Ratio) + " times its neighbours";
    }
    // Below 1 the ratio is turned over: 0.0001 gives "10,000", which matches ten to the fourth and
    // so reads "a ten-thousandth". Anything past a millionth falls back to "1/" and the number.
    const std::string inverse = Readable(1 / far.Ratio);
    for (std::size_t k = 0; k < std::size(kFractionNames); ++k) {
        if (inverse == Grouped(std::pow(10.0, static_cast<double>(k + 1)))) {
            return price + " is about " + kFractionNames[k] + " of its neighbours";
        }
    }
    return price + " is about 1/" + inverse + " of its neighbours";
}

// The empty history's hash is taken from the start, so a window with nothing loaded has the key of
// an empty history.
TCalculation::TCalculation() : historyHash_(backtest::PricesHash({}))
{
    ShortSeries = WavUtils::TVector(TCalcFileRecord::kShortSeriesSize);
    LongSeries = WavUtils::TVector(kLongTermPrices + 1);
}

bool TCalculation::RowComplete(TTerm term) const
{
    for (std::size_t k = 0; k < kShortTermPrices; ++k) {
        if (Box(term, k).empty()) {
            return false;
        }
    }
    return true;
}

std::vector<double> TCalculation::RowPrices(TTerm term) const
{
    std::vector<double> prices;
    prices.reserve(kShortTermPrices);
    for (std::size_t k = 0; k < kShortTermPrices; ++k) {
        prices.push_back(rt::StrToFloat(Box(term, k)));
    }
    return prices;
}

void TCalculation::ClearRow(TTerm term)
{
    for (std::size_t k = 0; k < kShortTermPrices; ++k) {
        Box(term, k).clear();
    }
    InputsChanged();
}

void TCalculation::AddPrice(TTerm term, const std::string& text)
{
    // Oldest first: each box takes its right neighbour's text and the oldest text drops out.
    for (std::size_t k = 0; k + 1 < kShortTermPrices; ++k) {
        Box(term, k) = Box(term, k + 1);
    }
    Box(term, kShortTermPrices - 1) = text;
    InputsChanged();
}

void TCalculation::SetDecimals(std::int32_t decimals)
{
    Decimals = decimals;
    PipDivisor = rt::PipDivisorFor(decimals);
}

void TCalculation::SetHistory(std::vector<double> prices)
{
    history_ = std::move(prices);
    historyHash_ = backtest::PricesHash(history_);
}

std::vector<double> TCalculation::LongPriceList() const
{
    // This is the newest kLongTermPrices, or the whole history when it is shorter.
    const std::size_t n = std::min(history_.size(), kLongTermPrices);
    return {history_.end() - static_cast<std::ptrdiff_t>(n), history_.end()};
}

void TCalculation::TakeOverPrices(const std::vector<double>& newest, std::vector<double> history, std::string fileName)
{
    const std::size_t n = newest.size();
    // newest must hold at least kShortTermPrices prices; its last ten become the kept row. Their
    // decimals are kept with them, so FileOfferTaken can tell them from typed prices.
    fileRow_.assign(newest.end() - static_cast<std::ptrdiff_t>(kShortTermPrices), newest.end());
    fileRowDecimals_ = Decimals;
    fileShape_.reset();
    for (std::size_t k = 0; k < kShortTermPrices; ++k) {
        // As the boxes show them: a Calculate reads the rows back from these texts.
        Box(TTerm::Short, k) = Box(TTerm::Long, k) = rt::FormatPrice(fileRow_[k], Decimals);
    }
    // The long term has the file's prices now.
    LongTermNoData = false;
    LongLoadedSeries = WavUtils::TVector(newest);
    LongInputs = LongLoadedSeries.Clone();
    // Results on screen keep their long-term series (their shaded chart draws it) until Calculate
    // sizes it anew; without results it takes the new size at once.
    if (!results_) {
        LongSeries = WavUtils::TVector(n + 1);
    }
    SetHistory(std::move(history));
    FileName = std::move(fileName);
    InputsChanged();
}

void TCalculation::Clear()
{
    // Empties all twenty texts. InputsChanged comes last, so the track-record line is checked
    // against the emptied history.
    Boxes = {};
    ShortAddText.clear();
    ResetResults();
    SetHistory({});
    fileShape_.reset();
    fileRow_.clear();
    InputsChanged();
}

std::vector<TFarPrice> TCalculation::FarPrices(TTerm term) const
{
    std::vector<double> numbers;
    std::array<double, kShortTermPrices> prices{};
    for (std::size_t k = 0; k < kShortTermPrices; ++k) {
        double price = 0;
        // A box whose text is no positive finite number keeps 0 and stays out of the median.
        if (rt::TryStrToFloat(Box(term, k), price) && std::isfinite(price) && price > 0) {
            prices[k] = price;
            numbers.push_back(price);
        }
    }
    std::vector<TFarPrice> far;
    if (numbers.size() < 3) {
        return far;
    }
    std::sort(numbers.begin(), numbers.end());
    const std::size_t middle = numbers.size() / 2;
    // The far price itself counts in the median. For 1.1, 1.2, 1.3 and 13 the median is 1.25, and
    // 13 is 10.4 times that, so it is far.
    const double median = numbers.size() % 2 == 1 ? numbers[middle] : (numbers[middle - 1] + numbers[middle]) / 2;
    for (std::size_t k = 0; k < kShortTermPrices; ++k) {
        const double ratio = prices[k] / median;
        // prices[k] > 0 skips the boxes left at 0, whose ratio of 0 would read as far below.
        if (prices[k] > 0 && (ratio > kFarFactor || ratio * kFarFactor < 1)) {
            far.push_back({term, k, Box(term, k), ratio});
        }
    }
    return far;
}

void TCalculation::SetFileShape(const prices::TPriceFileShape& shape) { fileShape_ = shape; }

std::optional<TFileOffer> TCalculation::FileOffer() const
{
    // The offer is worked out on each call from the kept shape and the window's present lists, so
    // changing either list can make it vanish.
    return fileShape_ ? FileOfferFor(*fileShape_, Decimals, TimeFrame) : std::nullopt;
}

void TCalculation::FileOfferTaken()
{
    fileShape_.reset();
    // There is nothing to redo when no file row is kept (after Clear or a loaded calculation
    // file), or when the decimals did not change.
    if (fileRow_.size() != kShortTermPrices || fileRowDecimals_ == Decimals) {
        return;
    }
    // Rows the user has typed into keep what was typed.
    for (std::size_t k = 0; k < kShortTermPrices; ++k) {
        // A row counts as the file's only while both its boxes still hold the text written at the
        // old decimals. One edited box leaves all twenty as they are.
        const std::string shown = rt::FormatPrice(fileRow_[k], fileRowDecimals_);
        if (Box(TTerm::Short, k) != shown || Box(TTerm::Long, k) != shown) {
            return;
        }
    }
    for (std::size_t k = 0; k < kShortTermPrices; ++k) {
        Box(TTerm::Short, k) = Box(TTerm::Long, k) = rt::FormatPrice(fileRow_[k], Decimals);
    }
    fileRowDecimals_ = Decimals;
    InputsChanged();
}

TSignalSettings TCalculation::Settings() const
{
    // StrToInt raises on a text that is no number; TrackRecordKey turns that into no key.
    return {rt::StrToInt(StopLossText), rt::StrToInt(TakeProfitText), Decimals};
}

TCalculateInputs TCalculation::Inputs() const
{
    const TSignalSettings settings = Settings();
    TSignalRows rows;
    if (RowComplete(TTerm::Short)) {
        rows.Short = RowPrices(TTerm::Short);
    }
    if (RowComplete(TTerm::Long)) {
        rows.Long = RowPrices(TTerm::Long);
        // The history goes in only with a complete long row and From File on.
        if (FromFile) {
            // Without a history the long term learns from the short-term row.
            rows.History = history_.empty() ? RowPrices(TTerm::Short) : LongPriceList();
        }
    }
    TCalculateInputs in = CalculateInputsOf(settings, rows);
    in.TimeFrame = TimeFrame;
    return in;
}

TCalculation::TState TCalculation::State() const
{
    // The state is Calculated when the results match the inputs, and Stale when results exist but
    // the inputs changed since. It is NotCalculated when there are none.
    return calculated_ ? TState::Calculated : results_ ? TState::Stale : TState::NotCalculated;
}

void TCalculation::InputsChanged()
{
    calculated_ = false;
    ++changes_;
    // The line goes with the history and settings it was made of.
    if (line_ && TrackRecordKey() != lineKey_) {
        // A setting that is no number gives a nullopt key, which never equals the stored key, so
        // the line goes then too.
        line_.reset();
    }
}

void TCalculation::ResetResults()
{
    calculated_ = false;
    results_ = false;
    // Emptying Shown keeps a term without a trade from showing a stop loss or take profit left
    // from before.
    Shown = {};
}

void TCalculation::BeginTerm(TTerm term, const TCalculateInputs& inputs)
{
    if (term == TTerm::Short) {
        ShortTermNoData = !inputs.Short;
        if (inputs.Short) {
            ShortInputs = WavUtils::TVector(inputs.Short->Series);
        }
        return;
    }
    LongTermNoData = !inputs.Long;
    if (inputs.Long) {
        LongLoadedSeries = WavUtils::TVector(inputs.Long->Series);
        LongInputs = LongLoadedSeries.Clone();
    }
}

void TCalculation::EndTerm(TTerm term, const TSignalOutput& output)
{
    const bool shortTerm = term == TTerm::Short;
    if (shortTerm) {
        Decomposition = output.Decomposition;
        ShortSmoothed = WavUtils::TVector(output.Taught);
        ShortSeries = WavUtils::TVector(output.Series);
    } else {
        LongSeries = WavUtils::TVector(output.Series);
    }
    const TDecision& decision = output.Decision;
    (shortTerm ? ShortSignal : LongSignal) = decision.Signal;
    (shortTerm ? ShortBuyPercent : LongBuyPercent) = decision.Buy;
    (shortTerm ? ShortSellPercent : LongSellPercent) = decision.Sell;
    TShownResult& shown = Shown[static_cast<std::size_t>(term)];
    shown.Percentages = "Buy " + rt::FormatFixed(decision.Buy, 2) + "% Sell " + rt::FormatFixed(decision.Sell, 2) + "%";
    shown.Predicted = rt::FormatPrice(output.Predicted, Decimals);
    // Without a trade, the stop loss and take profit keep what they held; ResetResults empties
    // them before a Calculate.
    if (decision.Signal != kNoTrade) {
        shown.StopLoss = rt::FormatPrice(decision.StopLoss, Decimals);
        shown.TakeProfit = rt::FormatPrice(decision.TakeProfit, Decimals);
    }
}

void TCalculation::EndCalculate(std::uint64_t changesBefore)
{
    // MarkCalculated comes first, so results_ follows this run's no-data flags even when the state
    // ends up Stale.
    MarkCalculated();
    // Prices changed while teaching (only a program can do that) leave the results stale.
    calculated_ = changes_ == changesBefore;
}

void TCalculation::MarkCalculated()
{
    calculated_ = true;
    // results_ stays false only when neither term had data, so the state stays NotCalculated.
    results_ = !(ShortTermNoData && LongTermNoData);
}

TLogSection TCalculation::LogSection(TTerm term) const
{
    const bool shortTerm = term == TTerm::Short;
    const TShownResult& shown = Shown[static_cast<std::size_t>(term)];
    return {!(shortTerm ? ShortTermNoData : LongTermNoData),
            shortTerm ? ShortSignal : LongSignal,
            shown.StopLoss,
            shown.TakeProfit,
            shown.Predicted,
            shortTerm ? ShortBuyPercent : LongBuyPercent,
            shortTerm ? ShortSellPercent : LongSellPercent};
}

TCalcFileRecord TCalculation::Record() const
{
    TCalcFileRecord record;
    for (std::size_t k = 0; k < kShortTermPrices; ++k) {
        record.ShortPrices[k] = Box(TTerm::Short, k);
        record.LongPrices[k] = Box(TTerm::Long, k);
    }
    record.ShortAddText = ShortAddText;
    record.ShortSeries = ShortSeries.values();
    record.LongSeries = LongSeries.values();
    // The file's price list is read back from its long-term series. Until Calculate runs, that
    // series may still be the previous prices', so the loaded prices go in its place.
    if (NotCalculated() && FromFile && !history_.empty()) {
        record.LongSeries = LongPriceList();
        // The trailing 0.0 keeps the list one longer than its prices, which is the length the long
        // series is given elsewhere.
        record.LongSeries.push_back(0.0);
    }
    record.TimeFrame = TimeFrame;
    record.Market = Market;
    record.Currency = Currency;
    record.ShortSignal = ShortSignal;
    record.LongSignal = LongSignal;
    record.StopLossShortText = Shown[0].StopLoss;
    record.TakeProfitShortText = Shown[0].TakeProfit;
    record.PredictedPriceShortText = Shown[0].Predicted;
    record.StopLossLongText = Shown[1].StopLoss;
    record.TakeProfitLongText = Shown[1].TakeProfit;
    record.PredictedPriceLongText = Shown[1].Predicted;
    record.ShortPercentText = Shown[0].Percentages;
    record.LongPercentText = Shown[1].Percentages;
    // These flags come from whether each row is full now, not from the last Calculate.
    record.ShortTermNoData = !RowComplete(TTerm::Short);
    record.LongTermNoData = !RowComplete(TTerm::Long);
    record.NotCalculated = NotCalculated();
    return record;
}

void TCalculation::Saved(const TCalcFileRecord& record, std::string fileName)
{
    ShortTermNoData = record.ShortTermNoData;
    LongTermNoData = record.LongTermNoData;
    FileName = std::move(fileName);
}

void TCalculation::TakeOverRecord(const TCalcFileRecord& record, std::string fileName)
{
    for (std::size_t k = 0; k < kShortTermPrices; ++k) {
        Box(TTerm::Short, k) = record.ShortPrices[k];
        Box(TTerm::Long, k) = record.LongPrices[k];
    }
    ShortAddText = record.ShortAddText;
    fileShape_.reset();
    fileRow_.clear();
    ShortSeries = WavUtils::TVector(record.ShortSeries);
    LongSeries = WavUtils::TVector(record.LongSeries);
    std::vector<double> history;
    // Each text that is no number restarts the list: "1.1", "x", "1.2", "1.3" give a history of
    // 1.2 and 1.3.
    for (const std::string& price : calc::LongPriceList(record)) {
        double value = 0;
        if (rt::TryStrToFloat(price, value)) {
            history.push_back(value);
        } else {
            history.clear();  // the history runs back to the newest text that is no number
        }
    }
    SetHistory(std::move(history));
    // A list index the lists do not have (a file edited by hand or from a newer version) leaves
    // that input as it is, instead of settings for no time frame.
    const auto take = [](std::int32_t& input, std::int32_t index, std::size_t count) {
        if (index >= 0 && static_cast<std::size_t>(index) < count) {
            input = index;
        }
    };
    take(TimeFrame, record.TimeFrame, settings::kTimeFrameCount);
    take(Market, record.Market, kMarketNames.size());
    take(Currency, record.Currency, kCurrencyNames.size());
    ShortSignal = record.ShortSignal;
    LongSignal = record.LongSignal;
    Shown[0] = {record.StopLossShortText, record.TakeProfitShortText, record.PredictedPriceShortText,
                record.ShortPercentText};
    Shown[1] = {record.StopLossLongText, record.TakeProfitLongText, record.PredictedPriceLongText,
                record.LongPercentText};
    ShortTermNoData = record.ShortTermNoData;
    LongTermNoData = record.LongTermNoData;
    FileName = std::move(fileName);
    // InputsChanged clears calculated_, so it must come before MarkCalculated. In the other order,
    // a file saved calculated would load as Stale.
    InputsChanged();
    // A file saved calculated shows its results as they were; the result texts of one saved after
    // its inputs changed are of earlier prices.
    if (!record.NotCalculated) {
        MarkCalculated();
    } else {
        // A file saved uncalculated loads as Stale when any result text is not empty, and as
        // NotCalculated otherwise.
        results_ = std::any_of(Shown.begin(), Shown.end(), [](const TShownResult& shown) {
            return !(shown.StopLoss + shown.TakeProfit + shown.Predicted + shown.Percentages).empty();
        });
    }
}

std::string TCalculation::TrackRecordHint() const
{
    return TrackRecordPossible() ? "Test the signal over the whole loaded history (Analyse > Track Record)"
                                 : backtest::TooShortForTrackRecordText(history_.size());
}

std::optional<backtest::TTrackRecordKey> TCalculation::TrackRecordKey() const
{
    try {
        // Settings raises on a stop loss or take profit that is no number; catching it here lets
        // callers compare keys freely.
        return backtest::TTrackRecordKey{historyHash_, Settings()};
    } catch (const std::exception&) {
        return std::nullopt;  // no track record is made for settings that are no numbers
    }
}

backtest::TTrackRecordInput TCalculation::TrackRecordInput() const
{
    // An index outside the list gives an empty name instead of reading past the list.
    const bool listed = TimeFrame >= 0 && TimeFrame < settings::kTimeFrameCount;
    return {history_, Settings(), FileName,
            listed ? settings::kTimeFrameNames[static_cast<std::size_t>(TimeFrame)] : std::string()};
}

bool TCalculation::TakeTrackRecordLine(const backtest::TTrackRecordLine& line, const backtest::TTrackRecordKey& key)
{
    // A line made under earlier history or settings is refused, so it never shows beside results
    // it was not made of.
    if (key != TrackRecordKey()) {
        return false;
    }
    line_ = line;
    lineKey_ = key;
    return true;
}

const backtest::TTrackRecordLine* TCalculation::TrackRecordLine() const
{
    // The key is compared again on each call. Stale only hides the line, so it shows again once
    // the results are current and the key still matches.
    if (!line_ || lineKey_ != TrackRecordKey() || State() == TState::Stale) {
        return nullptr;
    }
    return &*line_;
}

}  // namespace calc
