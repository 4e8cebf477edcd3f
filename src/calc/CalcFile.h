#pragma once

#include "runtime/Exceptions.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The calculation file (".SAV"): a window's prices, series, parameters and shown results in an
// INI text file with the single section "Main".
namespace calc {

// Everything the file holds, in the window's terms. A default record is what a file without any
// of the keys reads as.
struct TCalcFileRecord {
    static constexpr std::size_t kShortSeriesSize = 11;  // ten prices and the predicted one

    std::array<std::string, 10> ShortPrices;  // Edit1 .. Edit10, oldest first, texts as shown
    std::array<std::string, 10> LongPrices;   // Edit11 .. Edit20
    std::string ShortAddText;                 // ShortTermAddEdit; LongTermAddEdit is not stored
    std::vector<double> ShortSeries = std::vector<double>(kShortSeriesSize);
    std::vector<double> LongSeries;  // the long-term prices, the predicted one last
    std::int32_t TimeFrame = 0;      // list indices, kept as stored even outside the list
    std::int32_t Market = 0;
    std::int32_t Currency = 0;
    // Both signals default to no trade: a file that does not hold a signal must not show BUY.
    std::int32_t ShortSignal = 2;
    std::int32_t LongSignal = 2;
    std::string StopLossShortText;
    std::string TakeProfitShortText;
    std::string PredictedPriceShortText;
    std::string StopLossLongText;
    std::string TakeProfitLongText;
    std::string PredictedPriceLongText;
    std::string ShortPercentText;  // Label1
    std::string LongPercentText;   // Label2
    // Written as given; the window sets both from its empty price boxes before it saves.
    bool ShortTermNoData = false;
    bool LongTermNoData = false;
    bool NotCalculated = true;

    friend bool operator==(const TCalcFileRecord&, const TCalcFileRecord&) = default;
};

// A stored long-term count above this (or below 0) marks a damaged file; the window never holds
// more than kLongTermPrices values and the prediction.
inline constexpr std::int32_t kCalcFileLongCountMax = 100000;
// The program writes a few kilobytes, and about 2.4 MB when every box holds the 32,767 characters
// a line edit takes, each of three bytes; a file far larger is refused before it is read.
inline constexpr std::uintmax_t kCalcFileSizeMax = 4 << 20;

// A file that cannot be a calculation file, or one the program wrote that has lost part of itself.
class ECalcFileError : public rt::Exception {
public:
    // "<name> is not a calculation file."
    static ECalcFileError NotACalcFile(const std::string& name);
    // "<name> is damaged."
    static ECalcFileError Damaged(const std::string& name);
    // "<name> is too large to be a calculation file."
    static ECalcFileError TooLarge(const std::string& name);
    using rt::Exception::Exception;
};

// The real encoding: up to 15 significant digits, "." as the point, the "E" form below 0.00001
// and above 15 integer digits.
std::string FormatCalcReal(double value);

// The whole file: "[Main]" and every key in the file's order, lines ended by CR LF. ShortSeries is
// written as exactly 11 values (0 for any the record lacks); line breaks inside a text become
// blanks, so no text can end its line and add a key, and blanks around a text are left out, as the
// reader would drop them.
std::string CalcFileText(const TCalcFileRecord& record);

// Replaces `path` atomically with CalcFileText: a failure raises rt::EWriteError
// "Unable to write to <path>" and leaves any earlier file byte for byte. Temporary files of earlier
// saves of `path` that were interrupted are removed after a successful save.
void SaveCalcFile(const std::string& path, const TCalcFileRecord& record);

// Reads `path`. A file that does not exist raises rt::EFOpenError "File not found", one that
// cannot be read the system's reason. A file without the section "Main" and its keys raises
// ECalcFileError::NotACalcFile, one that lacks any key the program writes (or values its count
// names) ECalcFileError::Damaged, one over kCalcFileSizeMax ECalcFileError::TooLarge, each naming
// the file without its folder. Malformed values of a whole file read as the record's defaults.
TCalcFileRecord LoadCalcFile(const std::string& path);
// The same from a file's text already in memory; `name` is the file's name in the messages.
TCalcFileRecord ParseCalcFile(std::string_view text, const std::string& name = "The file");

// The window's hidden price list after a load: the long-term prices without the predicted one
// (all values but the last), oldest first, in the real encoding.
std::vector<std::string> LongPriceList(const TCalcFileRecord& record);

}  // namespace calc
