#pragma once

#include "calc/SignalSizes.h"
#include "prices/PriceFileShape.h"
#include "runtime/Exceptions.h"

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The readers of price histories exported by trading platforms: comma-, semicolon- or
// tab-separated MetaTrader and spreadsheet files, TradeStation XML spreadsheets and DealBook 360 /
// VT Trader text files.
namespace prices {

enum class TPriceFileKind { Csv, Xml, Txt, Sav, Unsupported };

// By the file name's extension, compared in upper case.
TPriceFileKind PriceFileKindOf(const std::string& path);

// What the column prompt shows: the default answer and the fields the answer numbers.
struct TColumnQuestion {
    std::string DefaultText;  // the best guess, or the index of a short line's last field
    std::string FirstLine;    // the file's first line as numbered fields
    std::string Line;         // the line in question as numbered fields, when it is another one
};

// Asked when a line has too few fields for the price column, or when neither a header nor the
// date and time fields settle the column, or the column settled holds no price. Returns the user's
// answer, or nullopt when cancelled, which stands for the default.
using TColumnPrompt = std::function<std::optional<std::string>(const TColumnQuestion& question)>;
inline constexpr const char* kColumnPromptCaption = "Unusual price data loading";
inline constexpr const char* kColumnPromptText = "Please specify the colomn number with price data to load";

// The prompt's text with the numbered fields under it.
std::string ColumnPromptText(const TColumnQuestion& question);

// Only the newest prices of a file, as many as the long term learns from, are kept; older ones
// are counted and dropped while reading.
inline constexpr std::size_t kLoadedPricesMax = calc::kLongTermPrices;

// Files are read in chunks of this size, which also bounds the length of one line.
inline constexpr std::size_t kPriceFileChunk = std::size_t{1} << 20;
// The first read takes this much; while the file goes on, reads grow fourfold up to a chunk.
inline constexpr std::size_t kPriceFileFirstRead = std::size_t{16} << 10;

// A reader returns only when every kept text is a number, so a failed read changes nothing.
struct TLoadedPrices {
    std::vector<std::string> Texts;  // the last (up to) kLoadedPricesMax price texts of the file, oldest first
    std::vector<double> Prices;      // the same, converted
    std::size_t Count = 0;           // how many price texts the whole file gave
    bool NewestFirst = false;        // the file's dates ran backwards; Texts are oldest first all the same
    // When asked for: every price of the file back from the newest to the first text that is no
    // number, oldest first (8 bytes a price).
    std::vector<double> History;
    // The decimals of the kept texts (of every text when History is asked for) and the bars'
    // spacing over all the file's lines.
    TPriceFileShape Shape;
};

// A file whose content no reader can take: binary data or a line longer than a chunk.
class EPriceFileError : public rt::Exception {
    using Exception::Exception;
};

// The readers raise rt::EConvertError for a price text or a column answer that is not a number,
// rt::ERangeError for a column answer naming no field of its line, EPriceFileError (naming `name`)
// for content that is not text, and rt::EFOpenError when the stream fails.
TLoadedPrices LoadCsvFile(std::istream& in, const TColumnPrompt& ask, std::string_view name = "This file");
TLoadedPrices LoadTxtFile(std::istream& in, const TColumnPrompt& ask, std::string_view name = "This file");
TLoadedPrices LoadXmlFile(std::istream& in, std::string_view name = "This file");

// What the window and the command line say of a file with fewer than ten prices.
std::string TooFewPricesMessage(std::size_t count);

// Opens `path` and reads it with the reader of its kind (CSV, XML or TXT). A file that cannot be
// read raises rt::EFOpenError: "File not found" when it does not exist, the system's reason
// otherwise. Any other kind raises EPriceFileError without reading.
// `keep` is how many of the newest prices are kept: the window's fifty, or a whole history for a
// walk-forward test; `history` fills History as the file is read.
TLoadedPrices ReadPriceFile(const std::string& path, const TColumnPrompt& ask, std::size_t keep = kLoadedPricesMax,
                            bool history = false);

}  // namespace prices
