/*
 * Turns a calculation record into the text of an INI file with the one section "Main" and back.
 * CalcFileText writes every key in a fixed order, and SaveCalcFile hands that text to an atomic
 * write. LoadCalcFile first checks that the file is readable and not too large, then reads it and
 * passes the text to ParseCalcFile. ParseCalcFile lets CheckWhole refuse a text with none or only
 * some of the keys before it reads any value, so a value is read from a key known to be present.
 * FixedKeys is the list both steps rely on, so it must name exactly what CalcFileText writes.
 */
#include "calc/CalcFile.h"

#include "runtime/Convert.h"
#include "runtime/Exceptions.h"
#include "runtime/IniFile.h"
#include "runtime/TextFile.h"

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <string_view>

namespace calc {

namespace {

constexpr std::string_view kSection = "Main";
constexpr std::string_view kEol = "\r\n";

// "Val_1_01" .. "Val_1_11", "Val_2_01" .. "Val_2_11".
std::string PriceKey(int row, std::size_t index)
{
    // Only single digits get a leading zero: index 9 gives "Val_1_09", and index 10 gives
    // "Val_1_10".
    return "Val_" + rt::IntToStr(row) + (index < 10 ? "_0" : "_") + rt::IntToStr(static_cast<long long>(index));
}

std::string ShortSeriesKey(std::size_t index) { return "SumSignal" + rt::IntToStr(static_cast<long long>(index)); }
// No separator comes between "_2" and the index, so index 0 gives "SumSignal_20" and index 13
// gives "SumSignal_213". Distinct indices still give distinct keys, and none of them ends in
// "_Count".
std::string LongSeriesKey(std::size_t index) { return "SumSignal_2" + rt::IntToStr(static_cast<long long>(index)); }
constexpr const char* kLongCountKey = "SumSignal_2_Count";

// A text as the reader will give it back: on one line, without blanks or control characters
// around it (which the reader drops).
std::string OneLine(std::string text)
{
    std::replace_if(
        text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    return std::string(rt::TrimControl(text));
}

// Every key the program writes, but the long-term values, whose number the count gives.
std::vector<std::string> FixedKeys()
{
    // A key written but missing here goes unchecked on load, and a key listed here but never
    // written makes every saved file read as damaged.
    std::vector<std::string> keys;
    for (int row = 1; row <= 2; ++row) {
        // Index 11 of each row is the add key, so each row contributes eleven keys.
        for (std::size_t i = 1; i <= 11; ++i) {
            keys.push_back(PriceKey(row, i));
        }
    }
    for (std::size_t i = 0; i < TCalcFileRecord::kShortSeriesSize; ++i) {
        keys.push_back(ShortSeriesKey(i));
    }
    keys.emplace_back(kLongCountKey);
    for (const char* key :
         {"TimeFrame", "Market", "Currency", "BuySell", "BuySell_2", "StopLossShort", "TakeProfitShort",
          "PredictedPriceShort", "StopLossLong", "TakeProfitLong", "PredictedPriceLong", "ShortTermProbability",
          "LongTermProbability", "ShortTermNoData", "LongTermNoData", "NotCalculated"}) {
        keys.emplace_back(key);
    }
    return keys;
}

// The file's long-term count when the file is whole: every key, and every value the count names.
std::int32_t CheckWhole(const rt::TIniSection& main, const std::string& name)
{
    const std::vector<std::string> keys = FixedKeys();
    const auto missing =
        std::count_if(keys.begin(), keys.end(), [&main](const std::string& k) { return !main.Has(k); });
    // A text holding none of the keys (an empty one, or one without the section) is not a
    // calculation file. A text holding only some of them is a damaged one.
    if (missing == static_cast<std::ptrdiff_t>(keys.size())) {
        throw ECalcFileError::NotACalcFile(name);
    }
    std::int32_t count = -1;
    // The count is parsed only after every fixed key is known to be present. A count outside 0 to
    // kCalcFileLongCountMax fails here before it can size the long series.
    if (missing > 0 || !rt::TryStrToInt(main.Text(kLongCountKey), count) || count < 0 ||
        count > kCalcFileLongCountMax) {
        throw ECalcFileError::Damaged(name);
    }
    // Only the values below the count must exist: a count of 3 needs "SumSignal_20",
    // "SumSignal_21" and "SumSignal_22". Any further long keys are ignored.
    for (std::size_t k = 0; k < static_cast<std::size_t>(count); ++k) {
        if (!main.Has(LongSeriesKey(k))) {
            throw ECalcFileError::Damaged(name);
        }
    }
    return count;
}

// Used in the error messages, which name the file without its folder.
std::string BaseName(const std::string& path) { return std::filesystem::path(path).filename().string(); }

}  // namespace

ECalcFileError ECalcFileError::NotACalcFile(const std::string& name)
{
    return ECalcFileError(name + " is not a calculation file.");
}

ECalcFileError ECalcFileError::Damaged(const std::string& name) { return ECalcFileError(name + " is damaged."); }

ECalcFileError ECalcFileError::TooLarge(const std::string& name)
{
    return ECalcFileError(name + " is too large to be a calculation file.");
}

std::string FormatCalcReal(double value) { return rt::FloatToStrGeneral(value); }

std::string CalcFileText(const TCalcFileRecord& record)
{
    std::string out = "[";
    out += kSection;
    out += ']';
    out += kEol;
    const auto put = [&out](const std::string& key, const std::string& value) {
        out += key;
        out += '=';
        out += value;
        out += kEol;
    };
    const auto putText = [&put](const std::string& key, const std::string& text) { put(key, OneLine(text)); };
    const auto putBool = [&put](const std::string& key, bool value) { put(key, value ? "1" : "0"); };

    // The ten prices take the keys "_01" to "_10", leaving "_11" for the add text.
    for (std::size_t i = 0; i < record.ShortPrices.size(); ++i) {
        putText(PriceKey(1, i + 1), record.ShortPrices[i]);
    }
    putText(PriceKey(1, 11), record.ShortAddText);
    for (std::size_t i = 0; i < record.LongPrices.size(); ++i) {
        putText(PriceKey(2, i + 1), record.LongPrices[i]);
    }
    // The long-term add field is not stored; its key repeats the short-term one.
    putText(PriceKey(2, 11), record.ShortAddText);
    // Exactly eleven values are always written: a shorter series is padded with 0, and values past
    // the eleventh are dropped.
    for (std::size_t i = 0; i < TCalcFileRecord::kShortSeriesSize; ++i) {
        put(ShortSeriesKey(i), FormatCalcReal(i < record.ShortSeries.size() ? record.ShortSeries[i] : 0.0));
    }
    // The count is the long series' own size, so CheckWhole finds exactly the values it names.
    put(kLongCountKey, rt::IntToStr(static_cast<long long>(record.LongSeries.size())));
    for (std::size_t k = 0; k < record.LongSeries.size(); ++k) {
        put(LongSeriesKey(k), FormatCalcReal(record.LongSeries[k]));
    }
    // Integers are written as stored, even outside their lists.
    put("TimeFrame", rt::IntToStr(record.TimeFrame));
    put("Market", rt::IntToStr(record.Market));
    put("Currency", rt::IntToStr(record.Currency));
    put("BuySell", rt::IntToStr(record.ShortSignal));
    put("BuySell_2", rt::IntToStr(record.LongSignal));
    putText("StopLossShort", record.StopLossShortText);
    putText("TakeProfitShort", record.TakeProfitShortText);
    putText("PredictedPriceShort", record.PredictedPriceShortText);
    putText("StopLossLong", record.StopLossLongText);
    putText("TakeProfitLong", record.TakeProfitLongText);
    putText("PredictedPriceLong", record.PredictedPriceLongText);
    putText("ShortTermProbability", record.ShortPercentText);
    putText("LongTermProbability", record.LongPercentText);
    putBool("ShortTermNoData", record.ShortTermNoData);
    putBool("LongTermNoData", record.LongTermNoData);
    putBool("NotCalculated", record.NotCalculated);
    return out;
}

void SaveCalcFile(const std::string& path, const TCalcFileRecord& record)
{
    // The earlier file is replaced only by a complete new one, never deleted first.
    rt::WriteFileAtomic(path, CalcFileText(record));
}

TCalcFileRecord LoadCalcFile(const std::string& path)
{
    // This check comes first, so a missing file raises its open error rather than a size error.
    rt::CheckFileReadable(path);
    const std::string name = BaseName(path);
    std::error_code error;
    // When the size cannot be found, the error is passed over and the file is read anyway.
    if (const std::uintmax_t size = std::filesystem::file_size(path, error); !error && size > kCalcFileSizeMax) {
        throw ECalcFileError::TooLarge(name);
    }
    // What opens but is not a regular file (a pipe, a device) is not waited on: it reads as empty.
    std::string text;
    // The result is ignored: an empty text has none of the keys, so ParseCalcFile refuses it as
    // not a calculation file.
    rt::TryReadFileText(path, text);
    return ParseCalcFile(text, name);
}

TCalcFileRecord ParseCalcFile(std::string_view text, const std::string& name)
{
    const rt::TIniSection main = rt::TIniFile::ParseSection(text, std::string(kSection));
    // Because every key is already checked, the reads below can only meet malformed values, never
    // absent keys.
    const std::int32_t count = CheckWhole(main, name);
    // This default record supplies the fallbacks for malformed integers and booleans. For example,
    // an unreadable "BuySell" gives 2, no trade.
    const TCalcFileRecord defaults;
    TCalcFileRecord record;
    for (std::size_t i = 0; i < record.ShortPrices.size(); ++i) {
        record.ShortPrices[i] = main.Text(PriceKey(1, i + 1));
    }
    for (std::size_t i = 0; i < record.LongPrices.size(); ++i) {
        record.LongPrices[i] = main.Text(PriceKey(2, i + 1));
    }
    // Both add keys fill the short-term add field, "Val_2_11" last, so it is the one that counts.
    record.ShortAddText = main.Text(PriceKey(2, 11));
    for (std::size_t i = 0; i < record.ShortSeries.size(); ++i) {
        // A malformed series value reads as 0.
        record.ShortSeries[i] = main.Real(ShortSeriesKey(i), 0);
    }
    // The count lies between 0 and kCalcFileLongCountMax here, as CheckWhole guarantees.
    record.LongSeries.resize(static_cast<std::size_t>(count));
    for (std::size_t k = 0; k < record.LongSeries.size(); ++k) {
        record.LongSeries[k] = main.Real(LongSeriesKey(k), 0);
    }
    record.TimeFrame = main.Integer("TimeFrame", defaults.TimeFrame);
    record.Market = main.Integer("Market", defaults.Market);
    record.Currency = main.Integer("Currency", defaults.Currency);
    record.ShortSignal = main.Integer("BuySell", defaults.ShortSignal);
    record.LongSignal = main.Integer("BuySell_2", defaults.LongSignal);
    record.StopLossShortText = main.Text("StopLossShort");
    record.TakeProfitShortText = main.Text("TakeProfitShort");
    record.PredictedPriceShortText = main.Text("PredictedPriceShort");
    record.StopLossLongText = main.Text("StopLossLong");
    record.TakeProfitLongText = main.Text("TakeProfitLong");
    record.PredictedPriceLongText = main.Text("PredictedPriceLong");
    record.ShortPercentText = main.Text("ShortTermProbability");
    record.LongPercentText = main.Text("LongTermProbability");
    record.ShortTermNoData = main.Boolean("ShortTermNoData", defaults.ShortTermNoData);
    record.LongTermNoData = main.Boolean("LongTermNoData", defaults.LongTermNoData);
    record.NotCalculated = main.Boolean("NotCalculated", defaults.NotCalculated);
    return record;
}

std::vector<std::string> LongPriceList(const TCalcFileRecord& record)
{
    std::vector<std::string> lines;
    // A series of one value holds only the prediction and gives no lines, and an empty one must
    // not reach end() - 1. For example, {1.1, 1.2, 1.3} gives "1.1" and "1.2".
    if (record.LongSeries.size() > 1) {
        lines.reserve(record.LongSeries.size() - 1);
        std::transform(record.LongSeries.begin(), record.LongSeries.end() - 1, std::back_inserter(lines),
                       FormatCalcReal);
    }
    return lines;
}

}  // namespace calc
