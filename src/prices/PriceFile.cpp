#include "prices/PriceFile.h"

#include "prices/BarSpacing.h"
#include "prices/PriceDecimals.h"
#include "prices/PriceFields.h"
#include "prices/PriceLayout.h"
#include "runtime/Convert.h"
#include "runtime/LineReader.h"
#include "runtime/SystemFile.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <istream>
#include <limits>
#include <memory>
#include <span>
#include <system_error>

namespace prices {

namespace {

constexpr std::string_view kXmlCellMarker = "<Data ss:Type=\"Number\" >";
constexpr std::string_view kXmlCellEnd = "</Data>";
// Cells that may hold a row's date or time, written in the same form as the number cells.
constexpr std::string_view kXmlDateCellMarker = "<Data ss:Type=\"DateTime\" >";
constexpr std::string_view kXmlTextCellMarker = "<Data ss:Type=\"String\" >";
constexpr std::string_view kXmlRowStart = "<Row";
constexpr int kCsvColumn = 5;
constexpr int kTxtDateColumn = 5;
constexpr int kTxtColumn = 4;

using rt::FileNameOf;

EPriceFileError NotAPriceFile(std::string_view name)
{
    return EPriceFileError(rt::FormatMessage("%s is not a price file.", std::string(name)));
}

class TStreamSource : public rt::TByteSource {
public:
    explicit TStreamSource(std::istream& in) : in_(in) {}
    std::size_t Read(char* buffer, std::size_t size) override
    {
        in_.read(buffer, static_cast<std::streamsize>(size));
        if (in_.bad()) {
            throw rt::EFOpenError::ForError(EIO);
        }
        return static_cast<std::size_t>(in_.gcount());
    }

private:
    std::istream& in_;
};

class TFileSource : public rt::TByteSource {
public:
    // Opened without waiting, so that a named pipe given a price file's name cannot hang the open.
    explicit TFileSource(const std::string& path) : file_(path)
    {
        if (file_.IsFolder()) {
            throw rt::EFOpenError::ForError(EISDIR);
        }
        if (!file_.IsRegular()) {
            throw NotAPriceFile(FileNameOf(path));
        }
        file_.ReadInOrder();
    }

    std::size_t Read(char* buffer, std::size_t size) override { return file_.Read(buffer, size); }

private:
    rt::TInputFile file_;
};

// The file's lines; a NUL byte, or a line that does not fit a chunk, means the file is not text.
class TLineReader {
public:
    TLineReader(rt::TByteSource& source, std::string_view name)
        : lines_(source, {.FirstRead = kPriceFileFirstRead, .LongestLine = kPriceFileChunk, .TextOnly = true}),
          name_(name)
    {
    }

    bool Next(std::string_view& line)
    {
        try {
            return lines_.Next(line);
        } catch (const rt::ENotText&) {
            throw NotAPriceFile(name_);
        }
    }

private:
    rt::TLineReader lines_;
    std::string_view name_;
};

// The last `keep` texts of a file's price column, and the first `keep` for a file that runs newest
// first; the slots keep their storage from line to line.
class TPriceRing {
public:
    // With `history`, every price is also converted as it comes, for the whole history.
    TPriceRing(std::size_t keep, bool history) : keep_(std::max<std::size_t>(keep, 1)), history_(history) {}

    void Push(std::string_view text)
    {
        if (history_) {
            double price = 0;
            const bool readable = rt::TryStrToFloat(text, price);
            all_.push_back(readable ? price : kUnreadable);
            if (readable) {
                decimals_ = std::max(decimals_, DecimalsOf(text));
            }
        }
        if (slots_.size() < keep_) {
            slots_.emplace_back(text);
        } else {
            if (count_ == keep_) {
                head_ = slots_;
            }
            slots_[count_ % keep_].assign(text);
        }
        ++count_;
    }

    // All or nothing: the newest ten are converted first, then the rest, so that a bad text among
    // the newest ten is the one reported.
    TLoadedPrices Take(bool newestFirst)
    {
        TLoadedPrices result;
        result.Count = count_;
        result.NewestFirst = newestFirst;
        const std::size_t kept = std::min(count_, keep_);
        result.Texts.reserve(kept);
        if (newestFirst) {
            std::vector<std::string>& first = count_ > keep_ ? head_ : slots_;
            for (std::size_t i = kept; i-- > 0;) {
                result.Texts.push_back(std::move(first[i]));
            }
        } else {
            for (std::size_t i = count_ - kept; i < count_; ++i) {
                result.Texts.push_back(std::move(slots_[i % keep_]));
            }
        }
        result.Prices.resize(kept);
        const std::size_t newest = kept >= calc::kShortTermPrices ? kept - calc::kShortTermPrices : 0;
        for (std::size_t i = newest; i < kept; ++i) {
            result.Prices[i] = rt::StrToFloat(result.Texts[i]);
        }
        for (std::size_t i = 0; i < newest; ++i) {
            result.Prices[i] = rt::StrToFloat(result.Texts[i]);
        }
        result.Shape.Decimals = decimals_;
        if (!history_) {
            for (const std::string& text : result.Texts) {
                result.Shape.Decimals = std::max(result.Shape.Decimals, DecimalsOf(text));
            }
        }
        if (history_) {
            if (newestFirst) {
                std::reverse(all_.begin(), all_.end());
            }
            // The history runs back from the newest price to the first it cannot read.
            const auto unreadable = std::find_if(all_.rbegin(), all_.rend(), [](double p) { return std::isnan(p); });
            all_.erase(all_.begin(), unreadable.base());
            all_.shrink_to_fit();
            result.History = std::move(all_);
        }
        return result;
    }

private:
    static constexpr double kUnreadable = std::numeric_limits<double>::quiet_NaN();
    std::size_t keep_;
    bool history_;
    std::vector<double> all_;  // every price so far, in the file's order
    std::vector<std::string> slots_;
    std::vector<std::string> head_;  // the first `keep` texts, once the ring has overwritten them
    std::size_t count_ = 0;
    int decimals_ = 0;  // the most of any readable text, while History is kept
};

// A line of nothing but blanks, control characters and separators holds no price.
bool IsBlankLine(std::string_view line)
{
    return std::all_of(line.begin(), line.end(),
                       [](char c) { return static_cast<unsigned char>(c) <= ' ' || IsAnySeparator(c); });
}

// Header lines are often written with quotes ("Date") or angle brackets (<DATE>).
std::string_view HeaderWord(std::string_view field)
{
    const auto decoration = [](char c) {
        return static_cast<unsigned char>(c) <= ' ' || c == '"' || c == '\'' || c == '<' || c == '>';
    };
    while (!field.empty() && decoration(field.front())) {
        field.remove_prefix(1);
    }
    while (!field.empty() && decoration(field.back())) {
        field.remove_suffix(1);
    }
    return field;
}

bool SameWordIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return (x >= 'A' && x <= 'Z' ? x + ('a' - 'A') : x) == y;
           });
}

// The close column's name in the languages trading exports are written in; where none is there, a
// column named the price or the last trade's is the close.
constexpr std::string_view kCloseWords[] = {"close", "cierre", "schluss", "chiusura", "fermeture", "fechamento"};
constexpr std::string_view kPriceWords[] = {"price", "last"};

// The index of the close field when `line` is a header line.
std::optional<int> CloseColumn(std::string_view line, TFieldSeparators separators = kCommaOrTab)
{
    std::vector<std::string_view> fields;
    SplitFields(line, fields, separators);
    for (const auto& words :
         {std::span<const std::string_view>(kCloseWords), std::span<const std::string_view>(kPriceWords)}) {
        for (std::size_t i = 0; i < fields.size(); ++i) {
            const std::string_view word = HeaderWord(fields[i]);
            for (const std::string_view close : words) {
                if (SameWordIgnoringCase(word, close)) {
                    return static_cast<int>(i);
                }
            }
        }
    }
    return std::nullopt;
}

// A first line of names only (no number, date or time) is a header even when it names no close.
bool IsNamesOnly(const std::vector<std::string_view>& fields)
{
    return !fields.empty() && LeadingDateTimeFields(fields) == 0 &&
           std::none_of(fields.begin(), fields.end(), [](std::string_view field) {
               return std::any_of(field.begin(), field.end(), [](char c) { return c >= '0' && c <= '9'; });
           });
}

// A header written with quotes ("Date","Time",...) still begins with its first word.
bool BeginsWithWord(std::string_view line, std::string_view word)
{
    while (!line.empty() && line.front() == '"') {
        line.remove_prefix(1);
    }
    return line.starts_with(word);
}

// The text files separate columns with runs of blanks: each group of three, left to right,
// counts as a tab.
std::string_view BlankGroupsToTabs(std::string_view line, std::string& out)
{
    out.clear();
    std::size_t at = 0;
    for (;;) {
        const std::size_t gap = line.find("   ", at);
        if (gap == std::string_view::npos) {
            out.append(line.substr(at));
            return out;
        }
        out.append(line.substr(at, gap - at));
        out.push_back('\t');
        at = gap + 3;
    }
}

// What a reader knows of the file it reads: how its fields are separated, its first line for the
// column prompt, and the moments of its first and last data lines, which tell whether it runs
// newest first.
class TFileLayout {
public:
    TFieldSeparators Separators = kCommaOrTab;

    void SetFirstLine(std::string_view line) { firstLine_.assign(line); }

    // Every data line in turn: the first and the last for the order, each one's moment for the
    // bars' spacing.
    void DataLine(std::string_view line)
    {
        if (!seenData_) {
            seenData_ = true;
            firstDataLine_.assign(line);
            SplitFields(line, fields_, Separators);
            datedData_ = TimeStampOf(fields_, false).has_value();
            dateFields_ = LeadingDateTimeFields(fields_);
            moments_.fill(TLineMoments(dateFields_));
            if (!YearLastDate(fields_)) {
                dayFirst_ = false;  // 2024.03.20 and 20240320 leave no doubt
            }
            AddMoment();
        } else if (datedData_) {
            // Only its beginning, where the date and time stand: a copy of fixed size costs every
            // line of a long file almost nothing.
            lastSize_ = std::min(line.size(), lastLine_.size());
            std::memcpy(lastLine_.data(), line.data(), lastSize_);
            SplitFirstFields(line, dateFields_, fields_, Separators);
            AddMoment();
        }
    }

    std::optional<std::int64_t> BarSeconds() const
    {
        return spacing_[dayFirst_.value_or(false) ? 1 : 0].MedianSeconds();
    }

    // Only when the last line is earlier than the first as the file writes its dates, or, where
    // neither line tells, however an open day and month are read (05/01 as May or January): a file
    // that runs forwards is never turned around.
    bool NewestFirst() const
    {
        if (!datedData_ || lastSize_ == 0) {
            return false;
        }
        std::vector<std::string_view> first;
        std::vector<std::string_view> last;
        SplitFields(firstDataLine_, first, Separators);
        SplitFields(std::string_view(lastLine_.data(), lastSize_), last, Separators);
        // A date past the 12th on either line tells how the file writes its dates.
        const std::optional<bool> known = DayFirstOf(first) ? DayFirstOf(first) : DayFirstOf(last);
        for (const bool dayFirst : {false, true}) {
            if (known && *known != dayFirst) {
                continue;
            }
            const auto from = TimeStampOf(first, dayFirst);
            const auto to = TimeStampOf(last, dayFirst);
            if (!from || !to || !(*to < *from)) {
                return false;
            }
        }
        return true;
    }

    // Asks for the column with `defaultText` offered; a cancel takes the default.
    int AskColumn(const TColumnPrompt& ask, std::string_view line, const std::string& defaultText) const
    {
        TColumnQuestion question;
        question.DefaultText = defaultText;
        std::vector<std::string_view> fields;
        SplitFields(firstLine_, fields, Separators);
        question.FirstLine = NumberedFields(fields);
        if (line != firstLine_) {
            SplitFields(line, fields, Separators);
            question.Line = NumberedFields(fields);
        }
        std::optional<std::string> answer;
        if (ask) {
            answer = ask(question);
        }
        return rt::StrToInt(answer ? *answer : defaultText);
    }

private:
    // The moment of the line in fields_. Until a line tells whether the file writes its day or its
    // month first (a day past the 12th), the gaps are counted both ways.
    void AddMoment()
    {
        if (!dayFirst_) {
            dayFirst_ = DayFirstOf(fields_);
        }
        for (const bool dayFirst : {false, true}) {
            if (dayFirst_ && *dayFirst_ != dayFirst) {
                continue;
            }
            if (const auto stamp = moments_[dayFirst ? 1 : 0].StampOf(fields_, dayFirst)) {
                spacing_[dayFirst ? 1 : 0].Add(*stamp);
            }
        }
    }

    std::string firstLine_;      // the file's first line, for the prompt
    std::string firstDataLine_;  // and its first and last lines of prices
    bool seenData_ = false;
    bool datedData_ = false;
    std::array<char, 64> lastLine_{};  // the beginning of the last data line
    std::size_t lastSize_ = 0;
    std::vector<std::string_view> fields_;  // of the line at hand
    std::optional<bool> dayFirst_;
    std::size_t dateFields_ = 0;  // how many fields the moment of the first data line took
    std::array<TLineMoments, 2> moments_{TLineMoments(0), TLineMoments(0)};  // month first, day first
    std::array<TBarSpacing, 2> spacing_;
};

// Appends the line's field number `column` to the ring; a line with too few fields asks for the
// column first, and the answer holds for the following lines too. A decimal comma becomes a point.
void TakeField(std::string_view line, int& column, const TColumnPrompt& ask, const TFileLayout& layout,
               TPriceRing& ring, std::string& scratch)
{
    std::string_view field;
    int fieldCount = 0;
    if (!FieldAt(line, column, field, fieldCount, layout.Separators)) {
        column = layout.AskColumn(ask, line, rt::IntToStr(fieldCount - 1));
        if (column < 0 || !FieldAt(line, column, field, fieldCount, layout.Separators)) {
            throw rt::ERangeError(rt::FormatMessage("List index out of bounds (%d)", column));
        }
    }
    // Spreadsheets quote their cells: "1.1" is the number 1.1.
    if (field.size() >= 2 && field.front() == '"' && field.back() == '"') {
        field = field.substr(1, field.size() - 2);
    }
    ring.Push(WithDecimalPoint(field, layout.Separators, scratch));
}

// Without a header naming the close, the close is the fourth number after the leading date and
// time fields (column 5 of the MetaTrader layout), and column 5 for lines without them. The user
// is asked when a header names other columns but no close (its layout is not the usual one), or
// when the column holds whole numbers far from the prices beside it (a volume).
int ColumnWithoutHeader(std::string_view line, bool namesOnlyHeader, const TColumnPrompt& ask,
                        const TFileLayout& layout)
{
    std::vector<std::string_view> fields;
    SplitFields(line, fields, layout.Separators);
    const std::size_t dateFields = LeadingDateTimeFields(fields);
    std::size_t column = dateFields > 0 ? dateFields + 3 : static_cast<std::size_t>(kCsvColumn);
    if (column >= fields.size()) {
        return static_cast<int>(column);  // too short: the line's own prompt asks
    }
    const bool noPrice = HoldsNoPrice(fields, column);
    if (!noPrice && !namesOnlyHeader) {
        return static_cast<int>(column);
    }
    if (noPrice) {
        column = NearestPriceLeftOf(fields, column);
    }
    const int answer = layout.AskColumn(ask, line, std::to_string(column));
    if (answer < 0 || static_cast<std::size_t>(answer) >= fields.size()) {
        throw rt::ERangeError(rt::FormatMessage("List index out of bounds (%d)", answer));
    }
    return answer;
}

TLoadedPrices ReadCsv(TLineReader& lines, const TColumnPrompt& ask, std::size_t keep, bool history)
{
    TPriceRing ring(keep, history);
    TFileLayout layout;
    std::string scratch;
    int column = kCsvColumn;
    bool first = true;
    bool headerSettled = false;
    bool namesOnlyHeader = false;
    bool firstData = true;
    std::string_view line;
    while (lines.Next(line)) {
        if (IsBlankLine(line)) {
            continue;
        }
        if (first) {
            first = false;
            layout.Separators = SeparatorsOf(line);
            layout.SetFirstLine(line);
            if (const auto close = CloseColumn(line, layout.Separators)) {
                column = *close;
                headerSettled = true;
                continue;
            }
            std::vector<std::string_view> fields;
            SplitFields(line, fields, layout.Separators);
            if (IsNamesOnly(fields)) {
                namesOnlyHeader = true;
                continue;
            }
        }
        if (firstData) {
            firstData = false;
            if (!headerSettled) {
                column = ColumnWithoutHeader(line, namesOnlyHeader, ask, layout);
            }
        }
        layout.DataLine(line);
        TakeField(line, column, ask, layout, ring, scratch);
    }
    TLoadedPrices loaded = ring.Take(layout.NewestFirst());
    loaded.Shape.BarSeconds = layout.BarSeconds();
    return loaded;
}

TLoadedPrices ReadTxt(TLineReader& lines, const TColumnPrompt& ask, std::size_t keep, bool history)
{
    TPriceRing ring(keep, history);
    TFileLayout layout;
    std::string spaced;
    std::string scratch;
    int column = kTxtColumn;
    // Lines before `dataStart` (numbered from 1) are the platform's header; 0 while undecided.
    std::size_t dataStart = 0;
    std::size_t number = 0;
    bool firstData = true;
    std::string_view line;
    while (lines.Next(line)) {
        ++number;
        if (number == 1) {
            if (const auto close = CloseColumn(BlankGroupsToTabs(line, spaced))) {
                column = *close;
                dataStart = 2;
            } else if (BeginsWithWord(line, "Date")) {
                column = kTxtDateColumn;
                dataStart = 2;
            }
            layout.SetFirstLine(spaced);
            continue;
        }
        if (dataStart == 0 && number == 3) {
            dataStart = BeginsWithWord(line, "Time") ? 4 : 5;
        }
        if (dataStart == 0 || number < dataStart || IsBlankLine(line)) {
            continue;
        }
        const std::string_view fields = BlankGroupsToTabs(line, spaced);
        if (firstData) {
            firstData = false;
            // Blank groups make tabs, and runs of them stand for wider gaps, not empty cells.
            layout.Separators = SeparatorsOf(fields);
            layout.Separators.EachSeparates = false;
        }
        layout.DataLine(fields);
        TakeField(fields, column, ask, layout, ring, scratch);
    }
    TLoadedPrices loaded = ring.Take(layout.NewestFirst());
    loaded.Shape.BarSeconds = layout.BarSeconds();
    return loaded;
}

// A spreadsheet row's moment, from its cells of text and of date and time: a date ("1971.01.01",
// "2024-01-02T10:00:00") and a time, written on the spreadsheet's day zero ("1899-12-31T14:00:00").
class TXmlRowMoment {
public:
    void Cell(std::string_view text)
    {
        const std::vector<std::string_view> fields{text};
        const auto stamp = TimeStampOf(fields, false);
        if (!stamp) {
            return;
        }
        const std::int64_t date = *stamp / kDateUnit;
        if (date == 18991230 || date == 18991231) {
            time_ = *stamp % kDateUnit;
        } else if (moment_ == 0) {
            moment_ = *stamp;
        }
    }

    void EndRow(TBarSpacing& spacing)
    {
        if (moment_ != 0) {
            spacing.Add(moment_ % kDateUnit == 0 ? moment_ + time_ : moment_);
        }
        moment_ = 0;
        time_ = 0;
    }

private:
    static constexpr std::int64_t kDateUnit = 1000000;  // yyyymmdd above hhmmss
    std::int64_t moment_ = 0;                           // none yet
    std::int64_t time_ = 0;
};

TLoadedPrices ReadXml(TLineReader& lines, std::size_t keep, bool history, std::string_view name)
{
    TPriceRing ring(keep, history);
    TXmlRowMoment row;
    TBarSpacing spacing;
    int cells = 0;
    bool anyCell = false;
    std::string_view line;
    while (lines.Next(line)) {
        if (line.find(kXmlRowStart) != std::string_view::npos) {
            row.EndRow(spacing);
        }
        for (const std::string_view marker : {kXmlDateCellMarker, kXmlTextCellMarker}) {
            if (line.find(marker) != std::string_view::npos) {
                row.Cell(TextBetween(line, marker, kXmlCellEnd));
            }
        }
        if (line.find(kXmlCellMarker) == std::string_view::npos) {
            continue;
        }
        anyCell = true;
        if (++cells == 4) {
            ring.Push(TextBetween(line, kXmlCellMarker, kXmlCellEnd));
            cells = 0;
        }
    }
    if (!anyCell) {
        throw EPriceFileError(std::string(name) + " holds no cells of the form " + std::string(kXmlCellMarker) +
                              "number" + std::string(kXmlCellEnd) + ".");
    }
    row.EndRow(spacing);
    TLoadedPrices loaded = ring.Take(false);
    loaded.Shape.BarSeconds = spacing.MedianSeconds();
    return loaded;
}

}  // namespace

std::string ColumnPromptText(const TColumnQuestion& question)
{
    std::string text = kColumnPromptText;
    text += "\n\nThe file's first line:\n" + question.FirstLine;
    if (!question.Line.empty()) {
        text += "\n\nThe line in question:\n" + question.Line;
    }
    return text;
}

std::string TooFewPricesMessage(std::size_t count)
{
    return "The file holds only " + std::to_string(count) + (count == 1 ? " price" : " prices") +
           "; at least 10 are needed.";
}

TPriceFileKind PriceFileKindOf(const std::string& path)
{
    const std::string name = FileNameOf(path);
    const std::size_t dot = name.find_last_of('.');
    if (dot == std::string::npos) {
        return TPriceFileKind::Unsupported;
    }
    std::string extension = name.substr(dot);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - ('a' - 'A')) : c; });
    if (extension == ".CSV") {
        return TPriceFileKind::Csv;
    }
    if (extension == ".XML") {
        return TPriceFileKind::Xml;
    }
    if (extension == ".TXT") {
        return TPriceFileKind::Txt;
    }
    if (extension == ".SAV") {
        return TPriceFileKind::Sav;
    }
    return TPriceFileKind::Unsupported;
}

TLoadedPrices LoadCsvFile(std::istream& in, const TColumnPrompt& ask, std::string_view name)
{
    TStreamSource source(in);
    TLineReader lines(source, name);
    return ReadCsv(lines, ask, kLoadedPricesMax, false);
}

TLoadedPrices LoadTxtFile(std::istream& in, const TColumnPrompt& ask, std::string_view name)
{
    TStreamSource source(in);
    TLineReader lines(source, name);
    return ReadTxt(lines, ask, kLoadedPricesMax, false);
}

TLoadedPrices LoadXmlFile(std::istream& in, std::string_view name)
{
    TStreamSource source(in);
    TLineReader lines(source, name);
    return ReadXml(lines, kLoadedPricesMax, false, name);
}

TLoadedPrices ReadPriceFile(const std::string& path, const TColumnPrompt& ask, std::size_t keep, bool history)
{
    const TPriceFileKind kind = PriceFileKindOf(path);
    const std::string name = FileNameOf(path);
    if (kind != TPriceFileKind::Csv && kind != TPriceFileKind::Xml && kind != TPriceFileKind::Txt) {
        throw NotAPriceFile(name);
    }
    TFileSource source(path);
    TLineReader lines(source, name);
    switch (kind) {
    case TPriceFileKind::Csv:
        return ReadCsv(lines, ask, keep, history);
    case TPriceFileKind::Txt:
        return ReadTxt(lines, ask, keep, history);
    default:
        return ReadXml(lines, keep, history, name);
    }
}

}  // namespace prices
