/*
 * Tests the price-file readers: how lines split into fields, how CSV and TXT readers pick the
 * close column (by header, by line shape or by asking), how the XML reader counts number cells,
 * which prices are kept and checked, how newest-first files are turned round, and which errors
 * reach the caller. Most tests feed text through Load and compare the kept texts, the count and
 * the prompt defaults in ExpectReads. TScriptedPrompt stands in for the user by replaying queued
 * answers and recording each question. File tests write into a TempFolder and go through
 * ReadPriceFile, which picks the reader by extension.
 */
#include "prices/PriceFile.h"
#include "prices/PriceFields.h"

#include "Expect.h"
#include "TempFolder.h"

#include <deque>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

using namespace prices;

namespace {

// Answers the column prompt from a queue (nullopt: cancelled) and records each default offered.
struct TScriptedPrompt {
    // Consumed front first; a queued nullopt is a cancel, and an empty queue also answers nullopt,
    // so tests with no answers cancel every question.
    std::deque<std::optional<std::string>> Answers;
    // The default offered by each question, in asking order; an expected empty list means the
    // reader never asked.
    std::vector<std::string> Asked;
    // Whole questions, kept so a test can check the field listings the user would see.
    std::vector<TColumnQuestion> Questions;

    // The callable captures this, so the TScriptedPrompt must stay alive and unmoved for as long
    // as a load may call it.
    TColumnPrompt Prompt()
    {
        return [this](const TColumnQuestion& question) -> std::optional<std::string> {
            Asked.push_back(question.DefaultText);
            Questions.push_back(question);
            if (Answers.empty()) {
                return std::nullopt;
            }
            auto answer = Answers.front();
            Answers.pop_front();
            return answer;
        };
    }
};

// Wraps the text in a stream; every kind other than Csv and Txt goes to the XML reader, which
// takes no prompt, so ask is ignored there.
TLoadedPrices Load(TPriceFileKind kind, const std::string& text, const TColumnPrompt& ask = {})
{
    std::istringstream in(text);
    switch (kind) {
    case TPriceFileKind::Csv:
        return LoadCsvFile(in, ask);
    case TPriceFileKind::Txt:
        return LoadTxtFile(in, ask);
    default:
        return LoadXmlFile(in);
    }
}

// Binary mode keeps the line ends byte for byte; the temporary stream is flushed and closed at the
// end of the statement, before any read.
void WriteFile(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Lines "d,t,o,h,l,<i>" for i from `from` to `to` (inclusive).
std::string CsvLines(int from, int to, const std::string& ending = "\r\n")
{
    // When from is greater than to the loop never runs and the result is empty, as CsvLines(3, 1)
    // is below.
    std::string text;
    for (int i = from; i <= to; ++i) {
        text += "d,t,o,h,l," + std::to_string(i) + ending;
    }
    return text;
}

// Writes the marker with a blank before the closing bracket, the one form the XML reader counts.
std::string XmlCell(const std::string& value)
{
    return "<Cell><Data ss:Type=\"Number\" >" + value + "</Data></Cell>\n";
}

// Commas and tabs separate and a run of them counts once, so ",,," leaves no empty field; blanks
// and semicolons stay inside fields, giving "a b" and " c ;d".
TEST(PriceFields, SplitFieldsMergesSeparatorRunsAndKeepsBlanks)
{
    const struct {
        std::string line;
        std::vector<std::string_view> fields;
    } cases[] = {
        {"2008.01.02,10:00,1.4580,1.4600,,1.4570", {"2008.01.02", "10:00", "1.4580", "1.4600", "1.4570"}},
        {",\t,a,\tb,,", {"a", "b"}},
        {"a b, c ;d", {"a b", " c ;d"}},
        {"", {}},
        {",\t,", {}},
    };
    // The stale entry shows that SplitFields replaces the vector's contents rather than appending
    // to it.
    std::vector<std::string_view> fields{"stale"};
    for (const auto& c : cases) {
        SplitFields(c.line, fields);
        EXPECT_EQ(fields, c.fields) << c.line;
    }
}

// Traced on "a,,b,": the first call stops at the comma with cursor 1, the second skips both commas
// and stops at the trailing one with cursor 4, and the third finds only the end, returning true
// with an empty field.
TEST(PriceFields, NextFieldStopsOnTheSeparatorAndReportsTheEnd)
{
    const std::string_view text = "a,,b,";
    std::size_t cursor = 0;
    std::string_view field;
    EXPECT_FALSE(NextField(text, cursor, field));
    EXPECT_EQ(field, "a");
    EXPECT_EQ(cursor, 1u);
    EXPECT_FALSE(NextField(text, cursor, field));
    EXPECT_EQ(field, "b");
    EXPECT_EQ(cursor, 4u);
    EXPECT_TRUE(NextField(text, cursor, field));
    EXPECT_EQ(field, "");

    // A lone field reaches the end at once, so the call both yields it and reports the end.
    cursor = 0;
    EXPECT_TRUE(NextField("last", cursor, field));
    EXPECT_EQ(field, "last");
}

// Blanks, CR and control bytes are trimmed; a closing marker before the first opening marker is
// passed over, so the second case yields "2"; a missing marker on either side gives an empty
// result.
TEST(PriceFields, TextBetweenTrimsAndNeedsBothMarkers)
{
    const struct {
        std::string text;
        std::string expected;
    } cases[] = {
        {"<a> 1.5 \t</a>", "1.5"},
        {"</a> <a>\r\x01 2</a><a>3</a>", "2"},
        {"<a>1.5", ""},
        {"1.5</a>", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TextBetween(c.text, "<a>", "</a>"), c.expected) << c.text;
    }
}

// Only the final extension counts, in any case: a dot in a folder name or a trailing ".bak" does
// not make a price file.
TEST(PriceFile, KindByExtensionInAnyCase)
{
    const struct {
        std::string path;
        TPriceFileKind kind;
    } cases[] = {
        {"/data/prices.csv", TPriceFileKind::Csv},
        {"EURUSD60.CSV", TPriceFileKind::Csv},
        {"book.Xml", TPriceFileKind::Xml},
        {"/a.b/hourly.txt", TPriceFileKind::Txt},
        {"window.SAV", TPriceFileKind::Sav},
        {"prices.prn", TPriceFileKind::Unsupported},
        {"prices.csv.bak", TPriceFileKind::Unsupported},
        {"/a.csv/prices", TPriceFileKind::Unsupported},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PriceFileKindOf(c.path), c.kind) << c.path;
    }
}

// texts are the kept price texts, oldest first; asked are the defaults the reader should offer, in
// order.
struct TReadCase {
    const char* name;
    TPriceFileKind kind;
    std::string text;
    std::vector<std::optional<std::string>> answers;
    std::vector<std::string> texts;
    std::vector<std::string> asked;
};

// Count is compared with the number of texts, so each case must stay under fifty prices; every
// price must equal std::stod of its text, so texts come back with a dot decimal and no grouping
// marks.
void ExpectReads(const TReadCase& c)
{
    TScriptedPrompt prompt;
    prompt.Answers.assign(c.answers.begin(), c.answers.end());
    const TLoadedPrices loaded = Load(c.kind, c.text, prompt.Prompt());
    EXPECT_EQ(loaded.Texts, c.texts) << c.name;
    EXPECT_EQ(loaded.Count, c.texts.size()) << c.name;
    EXPECT_EQ(prompt.Asked, c.asked) << c.name;
    ASSERT_EQ(loaded.Prices.size(), loaded.Texts.size()) << c.name;
    for (std::size_t i = 0; i < loaded.Texts.size(); ++i) {
        EXPECT_EQ(loaded.Prices[i], std::stod(loaded.Texts[i])) << c.name;
    }
}

// Zero-based picks: a seven-field line takes index 5; a five-field line asks with default "4" and
// a cancel takes it; the answer "2" then holds for later lines. In the shorter-line case, line two
// has four fields so index 5 is out of reach: it asks offering "3", and index 3 then serves line
// three too.
TEST(PriceFile, CsvColumnPromptAndHeaders)
{
    const TReadCase cases[] = {
        {"column 5 of a MetaTrader line",
         TPriceFileKind::Csv,
         "2008.01.02,00:00,1.4580,1.4600,1.4570,1.4590,100\n",
         {},
         {"1.4590"},
         {}},
        {"a double comma is one separator",
         TPriceFileKind::Csv,
         "2008.01.02,10:00,1.4580,1.4600,,1.4570,1.4590\n",
         {},
         {"1.4590"},
         {}},
        {"tabs separate too", TPriceFileKind::Csv, "d\tt\t1\t2\t3\t1.5\t9\n", {}, {"1.5"}, {}},
        {"five fields: asked once, cancel takes the last field",
         TPriceFileKind::Csv,
         "d,t,1,2,3.5\nd,t,1,2,3.6\n",
         {std::nullopt},
         {"3.5", "3.6"},
         {"4"}},
        {"the answer holds for the following lines",
         TPriceFileKind::Csv,
         "d,t,1.1,2,3\nd,t,1.2,2,3\n",
         {"2"},
         {"1.1", "1.2"},
         {"4"}},
        {"a shorter line asks again",
         TPriceFileKind::Csv,
         "d,t,o,h,l,1.1,v\nd,t,o,2.2\nd,t,o,3.3,x,y,z\n",
         {},
         {"1.1", "2.2", "3.3"},
         {"3"}},
        {"blank lines give nothing and ask nothing",
         TPriceFileKind::Csv,
         "\nd,t,o,h,l,1\n   \n\t\n,,\n\r\nd,t,o,h,l,2\n",
         {},
         {"1", "2"},
         {}},
        {"header with Close",
         TPriceFileKind::Csv,
         "Date,Open,High,Low,Close,Volume\n2008.01.02,1.1,1.3,1.0,1.2,500\n",
         {},
         {"1.2"},
         {}},
        {"tab-separated <CLOSE> header",
         TPriceFileKind::Csv,
         "<DATE>\t<OPEN>\t<HIGH>\t<LOW>\t<CLOSE>\t<TICKVOL>\r\n1971.01.01\t0.5\t0.6\t0.4\t0.55\t10\r\n",
         {},
         {"0.55"},
         {}},
        {"quoted header", TPriceFileKind::Csv, "\"Date\",\" close \"\n2008.01.02,1.25\n", {}, {"1.25"}, {}},
        {"Close only counts on the first line",
         TPriceFileKind::Csv,
         "d,t,o,h,l,1\nd,Close,o,h,l,2\n",
         {},
         {"1", "2"},
         {}},
    };
    for (const auto& c : cases) {
        ExpectReads(c);
    }
}

// Lines skipped and the column chosen depend on where Date or Time appears in the first lines;
// three blanks count as one separator, so six blanks are two merged separators, while four leave
// one blank in front of " 8.5", which std::stod still reads.
TEST(PriceFile, TxtSkipsAndBlankGroups)
{
    const TReadCase cases[] = {
        {"first line Date: one line skipped, column 5",
         TPriceFileKind::Txt,
         "Date,Time,Open,High,Low,Last,Vol\nd,t,1,2,3,4.5,9\n",
         {},
         {"4.5"},
         {}},
        {"third line Time: three lines skipped, column 4",
         TPriceFileKind::Txt,
         "Symbol EURUSD\nPeriod 60\nTime,Open,High,Low,Close\nt,1,2,3,4.25,9\n",
         {},
         {"4.25"},
         {}},
        {"otherwise four lines skipped", TPriceFileKind::Txt, "l1\nl2\nl3\nl4\nt,1,2,3,4.75,9\n", {}, {"4.75"}, {}},
        {"three blanks separate", TPriceFileKind::Txt, "Date\nd   t   1   2   3   1.5\n", {}, {"1.5"}, {}},
        {"one or two blanks do not", TPriceFileKind::Txt, "Date\na b,c  d,e,f,g,7.5\n", {}, {"7.5"}, {}},
        {"each group of three is a tab",
         TPriceFileKind::Txt,
         "Date\nd    t      1    2    3    8.5\n",
         {},
         {" 8.5"},
         {}},
        {"quoted header",
         TPriceFileKind::Txt,
         "\"Date\",\"Time\",\"Open\",\"High\",\"Low\",\"Close\",\"Up\",\"Down\"\r\n"
         "02/23/2010,05:15,351.99,352.26,351.20,352.12,126,224\r\n",
         {},
         {"352.12"},
         {}},
        {"<CLOSE> header without Date",
         TPriceFileKind::Txt,
         "<TICKER>,<DTYYYYMMDD>,<TIME>,<OPEN>,<HIGH>,<LOW>,<CLOSE>,<VOL>\n"
         "EURUSD,20100101,000000,1.1,1.2,1.0,1.15,100\n",
         {},
         {"1.15"},
         {}},
        {"byte order mark before Date",
         TPriceFileKind::Txt,
         "\xEF\xBB\xBF"
         "Date\nd,t,1,2,3,2.5\n",
         {},
         {"2.5"},
         {}},
        {"too few fields ask as in CSV", TPriceFileKind::Txt, "Date\nd   t   1.5\n", {}, {"1.5"}, {"2"}},
    };
    for (const auto& c : cases) {
        ExpectReads(c);
    }
}

// Number cells are counted across the whole file regardless of rows, and every fourth one is kept:
// fifteen cells 1 to 15 give 4, 8 and 12.
TEST(PriceFile, XmlTakesEveryFourthNumberCellOfTheFile)
{
    // Three rows of five cells holding 1 to 15.
    std::string fiveCellRows;
    for (int row = 0; row < 3; ++row) {
        fiveCellRows += "<Row>\n";
        for (int cell = 1; cell <= 5; ++cell) {
            fiveCellRows += XmlCell(std::to_string(row * 5 + cell));
        }
        fiveCellRows += "</Row>\n";
    }
    // Fourth cell carries blanks and a tab to show the value is trimmed.
    const std::string fourCells = XmlCell("1") + XmlCell("2") + XmlCell("3") + XmlCell(" 1.5\t");
    const TReadCase cases[] = {
        {"five cells per row", TPriceFileKind::Xml, fiveCellRows, {}, {"4", "8", "12"}, {}},
        {"value trimmed", TPriceFileKind::Xml, fourCells, {}, {"1.5"}, {}},
        {"marker without the blank",
         TPriceFileKind::Xml,
         "<Data ss:Type=\"Number\">1</Data>\n" + fourCells,
         {},
         {"1.5"},
         {}},
        {"one marker per line",
         TPriceFileKind::Xml,
         "<Data ss:Type=\"Number\" >1</Data><Data ss:Type=\"Number\" >2</Data>\n" + XmlCell("3") + XmlCell("4") +
             XmlCell("5"),
         {},
         {"5"},
         {}},
        {"other cells ignored",
         TPriceFileKind::Xml,
         "<Data ss:Type=\"String\" >EURUSD</Data>\n" + fourCells,
         {},
         {"1.5"},
         {}},
    };
    for (const auto& c : cases) {
        ExpectReads(c);
    }
}

// The text reader's skipped lines show whether a line end was taken for two.
TEST(PriceFile, LineEndsOfEveryKind)
{
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"CR LF", "l1\r\nl2\r\nl3\r\nl4\r\nt,1,2,3,1\r\nt,1,2,3,2\r\nt,1,2,3,3\r\n"},
        {"LF", "l1\nl2\nl3\nl4\nt,1,2,3,1\nt,1,2,3,2\nt,1,2,3,3\n"},
        {"lone CR", "l1\rl2\rl3\rl4\rt,1,2,3,1\rt,1,2,3,2\rt,1,2,3,3\r"},
        {"mixed, last line without an end", "l1\rl2\r\nl3\nl4\rt,1,2,3,1\r\nt,1,2,3,2\rt,1,2,3,3"},
    };
    // Any miscount of line ends would change which lines the four-line skip takes and add or lose
    // prices.
    for (const auto& c : cases) {
        const TLoadedPrices loaded = Load(TPriceFileKind::Txt, c.text);
        EXPECT_EQ(loaded.Texts, (std::vector<std::string>{"1", "2", "3"})) << c.name;
    }
}

// Kept is min(lines, 50) and the oldest kept text is lines - kept + 1: 500 lines keep "451" to
// "500".
TEST(PriceFile, KeepsTheLastFiftyAndCountsAll)
{
    const struct {
        int lines;
        std::size_t kept;
    } cases[] = {{3, 3}, {10, 10}, {50, 50}, {500, 50}};
    for (const auto& c : cases) {
        const TLoadedPrices loaded = Load(TPriceFileKind::Csv, CsvLines(1, c.lines));
        EXPECT_EQ(loaded.Count, static_cast<std::size_t>(c.lines));
        ASSERT_EQ(loaded.Texts.size(), c.kept);
        ASSERT_EQ(loaded.Prices.size(), c.kept);
        EXPECT_EQ(loaded.Texts.front(), std::to_string(c.lines - c.kept + 1));
        EXPECT_EQ(loaded.Prices.back(), c.lines);
    }
}

TEST(PriceFile, BadPriceTextsAmongTheLastFiftyFailTheWholeRead)
{
    const auto withBad = [](std::initializer_list<int> bad) {
        std::string text;
        for (int i = 1; i <= 60; ++i) {
            const bool isBad = std::find(bad.begin(), bad.end(), i) != bad.end();
            text += "d,t,o,h,l," + (isBad ? "x" + std::to_string(i) : std::to_string(i)) + "\n";
        }
        return text;
    };
    const struct {
        const char* name;
        TPriceFileKind kind;
        std::string text;
        const char* message;
    } cases[] = {
        {"among the last ten", TPriceFileKind::Csv, withBad({58}), "'x58' is not a valid floating point value"},
        {"the last ten are checked first", TPriceFileKind::Csv, withBad({20, 55}),
         "'x55' is not a valid floating point value"},
        {"older among the fifty", TPriceFileKind::Csv, withBad({11, 20}), "'x11' is not a valid floating point value"},
        {"an XML cell that does not end on its line", TPriceFileKind::Xml,
         XmlCell("1") + XmlCell("2") + XmlCell("3") + "<Data ss:Type=\"Number\" >4\n</Data>\n",
         "'' is not a valid floating point value"},
    };
    for (const auto& c : cases) {
        EXPECT_ERROR(rt::EConvertError, Load(c.kind, c.text), c.message);
    }

    // Older texts only count.
    const TLoadedPrices loaded = Load(TPriceFileKind::Csv, withBad({1, 10}));
    EXPECT_EQ(loaded.Count, 60u);
    EXPECT_EQ(loaded.Texts.front(), "11");
}

// A five-field line has indices 0 to 4: a non-integer answer is a conversion error, and an integer
// outside that range is a range error naming the index.
TEST(PriceFile, ColumnAnswersThatNameNoField)
{
    const struct {
        std::optional<std::string> answer;
        bool range;
        const char* message;
    } cases[] = {
        {"four", false, "'four' is not a valid integer value"},
        {"", false, "'' is not a valid integer value"},
        {"5", true, "List index out of bounds (5)"},
        {"-1", true, "List index out of bounds (-1)"},
    };
    for (const auto& c : cases) {
        TScriptedPrompt prompt;
        prompt.Answers.push_back(c.answer);
        if (c.range) {
            EXPECT_ERROR(rt::ERangeError, Load(TPriceFileKind::Csv, "d,t,1,2,3\n", prompt.Prompt()), c.message);
        } else {
            EXPECT_ERROR(rt::EConvertError, Load(TPriceFileKind::Csv, "d,t,1,2,3\n", prompt.Prompt()), c.message);
        }
    }
}

// The shapes of real exports: each line is a fixture of the shape, and the MetaTrader lines show
// that what was read right before still is.
TEST(PriceFile, ExportsOfOtherLanguagesAndLayouts)
{
    const TReadCase cases[] = {
        {"semicolons with decimal commas and a Spanish header",
         TPriceFileKind::Csv,
         "FECHA;APERTURA;ALTO;BAJO;CIERRE;VOLUMEN\n2011-10-28 18:55:00;1,4160600000000001;1,41629;1,41586;1,41612;306\n"
         "2011-10-28 19:00:00;1,41610;1,41641;1,41586;1,41586;363",
         {},
         {"1.41612", "1.41586"},
         {}},
        {"a thousands point before the decimal comma",
         TPriceFileKind::Csv,
         "Datum;Eroeffnung;Hoch;Tief;Schluss\n02.01.2024;16.751,64;16.789,0;16.700,2;16.769,36\n",
         {},
         {"16769.36"},
         {}},
        {"date and time in one field, tabs and decimal commas",
         TPriceFileKind::Csv,
         "2020-04-27 04:40\t1,08418\t1,08430\t1,08400\t1,08420\t154\r\n",
         {},
         {"1.08420"},
         {}},
        {"compact date and time in one field",
         TPriceFileKind::Csv,
         "20170301 000000;1.055220;1.055300;1.055100;1.055250;0\n",
         {},
         {"1.055250"},
         {}},
        {"a date without a time",
         TPriceFileKind::Csv,
         "2002.01.01,0.8918,0.8919,0.8863,0.8896,521\n",
         {},
         {"0.8896"},
         {}},
        {"MetaTrader date and time stay column 5",
         TPriceFileKind::Csv,
         "2022.09.29,13:43,105.572,105.591,105.572,105.581,64\r\n",
         {},
         {"105.581"},
         {}},
        {"tab-separated MetaTrader lines with seconds",
         TPriceFileKind::Csv,
         "1971.01.04\t00:00:00\t0.53690\t0.53690\t0.53690\t0.53680\t1\t0\t50\r\n",
         {},
         {"0.53680"},
         {}},
        {"a volume where the close should be asks, offering the price beside it",
         TPriceFileKind::Csv,
         "EURUSD,1.1,1.2,1.0,1.15,1200,7\n",
         {},
         {"1.15"},
         {"4"}},
        {"a tab export with thousands commas",
         TPriceFileKind::Csv,
         "2024-01-05\t1,234.50\t1,240.00\t1,230.00\t1,235.25\t1,234,567\n",
         {},
         {"1235.25"},
         {}},
        {"an empty cell of a semicolon export is a field",
         TPriceFileKind::Csv,
         "05.01.2024;;1,2;1,0;1,15;100\n",
         {},
         {"1.15"},
         {}},
        {"a time with AM or PM and quoted cells",
         TPriceFileKind::Csv,
         "\"01/05/2024\",\"10:00 AM\",\"1.1\",\"1.2\",\"1.0\",\"1.15\",\"100\"\n",
         {},
         {"1.15"},
         {}},
        {"the instrument after the date",
         TPriceFileKind::Csv,
         "2024.01.05,EURUSD,1.1,1.2,1.0,1.15,100\n",
         {},
         {"1.15"},
         {}},
        {"a Price column is the close without a Close",
         TPriceFileKind::Csv,
         "\"Date\",\"Price\",\"Open\",\"High\",\"Low\",\"Vol.\",\"Change "
         "%\"\n\"01/05/2024\",\"1.0945\",\"1.0921\",\"1.0999\","
         "\"1.0877\",\"\",\"0.22%\"\n",
         {},
         {"1.0945"},
         {}},
        {"blank-aligned text with decimal commas",
         TPriceFileKind::Txt,
         "Date   Time   Open   High   Low   Close\n05.01.2024   10:00   1,10550   1,10600   1,10500   1,10575\n",
         {},
         {"1.10575"},
         {}},
        {"a header that names no close asks",
         TPriceFileKind::Csv,
         "Date,Time,Open,High,Low,Final\nd,t,o,h,l,1\nd,t,o,h,l,2\n",
         {"5"},
         {"1", "2"},
         {"5"}},
    };
    for (const auto& c : cases) {
        ExpectReads(c);
    }
    // Close headers in several languages, in any case and inside quotes, angle brackets or
    // apostrophes, all pick index 2, so the price is "3.5".
    for (const char* header : {"Close", "CIERRE", "schluss", "\"Chiusura\"", "<FERMETURE>", "'fechamento'"}) {
        const TLoadedPrices loaded = Load(TPriceFileKind::Csv, std::string("a,b,") + header + ",d\n1,2,3.5,4\n");
        EXPECT_EQ(loaded.Texts, std::vector<std::string>{"3.5"}) << header;
    }
}

// Fields are listed as "[i] text" joined by two blanks; ColumnPromptText puts both listings under
// headings after kColumnPromptText.
TEST(PriceFile, TheColumnPromptShowsTheFieldsItsAnswerNumbers)
{
    TScriptedPrompt prompt;
    Load(TPriceFileKind::Csv, "Date;Open;Final\n2011-10-28;1,2;1,3\n", prompt.Prompt());
    ASSERT_EQ(prompt.Questions.size(), 1u);
    // The date alone would suggest index 4, but the line holds only three fields, so the last
    // index is offered.
    EXPECT_EQ(prompt.Questions[0].DefaultText, "2");  // the date says 4, the line is shorter
    EXPECT_EQ(prompt.Questions[0].FirstLine, "[0] Date  [1] Open  [2] Final");
    EXPECT_EQ(prompt.Questions[0].Line, "[0] 2011-10-28  [1] 1,2  [2] 1,3");
    EXPECT_EQ(ColumnPromptText(prompt.Questions[0]),
              std::string(kColumnPromptText) +
                  "\n\nThe file's first line:\n[0] Date  [1] Open  [2] Final\n\nThe line in question:\n"
                  "[0] 2011-10-28  [1] 1,2  [2] 1,3");
}

// Some data services write the newest bar first: the newest prices are still the newest.
TEST(PriceFile, FilesThatRunNewestFirst)
{
    // Twenty-eight days with two hours each, newest first, give 56 lines; each close is day * 100
    // + hour, so the file's first line is 2823.
    std::string backwards;
    for (int day = 28; day >= 1; --day) {
        for (int hour = 23; hour >= 22; --hour) {
            backwards += "2024.02." + std::string(day < 10 ? "0" : "") + std::to_string(day) + "," +
                         std::to_string(hour) + ":00,1,2,3," + std::to_string(day * 100 + hour) + ",5\n";
        }
    }
    const TLoadedPrices loaded = Load(TPriceFileKind::Csv, "Date,Time,Open,High,Low,Close,Volume\n" + backwards);
    EXPECT_TRUE(loaded.NewestFirst);
    EXPECT_EQ(loaded.Count, 56u);
    ASSERT_EQ(loaded.Texts.size(), kLoadedPricesMax);
    EXPECT_EQ(loaded.Texts.back(), "2823");  // the file's first line
    EXPECT_EQ(loaded.Texts.front(), "422");  // its fiftieth
    EXPECT_EQ(loaded.Prices.back(), 2823.0);

    const struct {
        const char* name;
        TPriceFileKind kind;
        std::string text;
        bool newestFirst;
        std::vector<std::string> texts;
    } cases[] = {
        {"US dates in a text file",
         TPriceFileKind::Txt,
         "\"Date\",\"Time\",\"Open\",\"High\",\"Low\",\"Close\"\n03/15/2010,09:00,1,2,3,4.5\n02/28/"
         "2010,09:00,1,2,3,3.5\n"
         "02/27/2010,09:00,1,2,3,2.5\n",
         true,
         {"2.5", "3.5", "4.5"}},
        {"a month turn read the right way",
         TPriceFileKind::Csv,
         "01/31/2010,09:00,1,2,3,1.5,9\n02/01/2010,09:00,1,2,3,2.5,9\n",
         false,
         {"1.5", "2.5"}},
        {"day first across a month, forwards",
         TPriceFileKind::Csv,
         "05/01/2024,09:00,1,2,3,1.5,9\n21/01/2024,09:00,1,2,3,2.5,9\n20/03/2024,09:00,1,2,3,3.5,9\n",
         false,
         {"1.5", "2.5", "3.5"}},
        {"day first, backwards",
         TPriceFileKind::Csv,
         "20.03.2024,09:00,1,2,3,3.5,9\n21.01.2024,09:00,1,2,3,2.5,9\n05.01.2024,09:00,1,2,3,1.5,9\n",
         true,
         {"1.5", "2.5", "3.5"}},
        {"afternoon after morning",
         TPriceFileKind::Csv,
         "2024.01.05,11:00 AM,1,2,3,1.5,9\n2024.01.05,01:00 PM,1,2,3,2.5,9\n",
         false,
         {"1.5", "2.5"}},
        {"same moments keep the file's order",
         TPriceFileKind::Csv,
         "2024.01.01,10:00,1,2,3,1.5,9\n2024.01.01,10:00,1,2,3,2.5,9\n",
         false,
         {"1.5", "2.5"}},
        {"no dates keep the file's order", TPriceFileKind::Csv, CsvLines(3, 1, "\n") + "d,t,o,h,l,9\n", false, {"9"}},
    };
    for (const auto& c : cases) {
        const TLoadedPrices read = Load(c.kind, c.text);
        EXPECT_EQ(read.NewestFirst, c.newestFirst) << c.name;
        EXPECT_EQ(read.Texts, c.texts) << c.name;
    }
}

TEST(PriceFile, XmlWithoutCellsOfTheReadersFormSaysSo)
{
    // The only cell lacks the blank before ">", so nothing is counted; the error names the path
    // given to LoadXmlFile.
    std::istringstream in("<Workbook><Row><Cell><Data ss:Type=\"Number\">0.5369</Data></Cell></Row></Workbook>");
    EXPECT_ERROR(EPriceFileError, LoadXmlFile(in, "EURUSD43200.xml"),
                 "EURUSD43200.xml holds no cells of the form <Data ss:Type=\"Number\" >number</Data>.");
}

// A TXT file with a Date first line skips one line and then reads the CSV lines below it.
TEST(PriceFile, ReadsFilesByTheirExtension)
{
    TempFolder folder;
    const struct {
        const char* name;
        std::string text;
        const char* last;
    } cases[] = {
        {"prices.csv", CsvLines(1, 12), "12"},
        {"PRICES.TXT", "Date\n" + CsvLines(1, 12), "12"},
        {"book.Xml", XmlCell("1") + XmlCell("2") + XmlCell("3") + XmlCell("4.5"), "4.5"},
    };
    for (const auto& c : cases) {
        WriteFile(folder.File(c.name), c.text);
        const TLoadedPrices loaded = ReadPriceFile(folder.File(c.name), {});
        ASSERT_FALSE(loaded.Texts.empty()) << c.name;
        EXPECT_EQ(loaded.Texts.back(), c.last) << c.name;
    }
}

// Asked for, the whole history comes with the newest fifty: oldest first, back to the newest text
// that is no number.
TEST(PriceFile, TheWholeHistoryRunsBackToTheFirstUnreadablePrice)
{
    // Twenty-eight days, newest first, whose close is the day.
    TempFolder folder;
    std::string backwards = "Date,Time,Open,High,Low,Close,Volume\n";
    for (int day = 28; day >= 1; --day) {
        backwards += "2024.02." + std::string(day < 10 ? "0" : "") + std::to_string(day) + ",10:00,1,2,3," +
                     std::to_string(day) + ",5\n";
    }
    std::string broken = CsvLines(1, 60);
    broken.replace(broken.find(",7\r\n"), 2, ",x");
    const struct {
        const char* name;
        std::string text;
        std::size_t size;
        double oldest, newest;
    } cases[] = {
        {"long.csv", CsvLines(1, 500), 500, 1, 500},
        {"broken.csv", broken, 53, 8, 60},
        {"backwards.csv", backwards, 28, 1, 28},
        {"book.xml", XmlCell("1") + XmlCell("2") + XmlCell("3") + XmlCell("4.5"), 1, 4.5, 4.5},
    };
    for (const auto& c : cases) {
        WriteFile(folder.File(c.name), c.text);
        // kLoadedPricesMax keeps the usual fifty and true asks for the history, which comes oldest
        // first; four XML cells make a single price.
        const TLoadedPrices loaded = ReadPriceFile(folder.File(c.name), {}, kLoadedPricesMax, true);
        ASSERT_EQ(loaded.History.size(), c.size) << c.name;
        EXPECT_EQ(loaded.History.front(), c.oldest) << c.name;
        EXPECT_EQ(loaded.History.back(), c.newest) << c.name;
        EXPECT_EQ(loaded.Prices.back(), c.newest) << c.name;
        // Without the extra arguments History stays empty.
        EXPECT_TRUE(ReadPriceFile(folder.File(c.name), {}).History.empty()) << "only when asked for";
    }
}

// Lines that straddle the chunk boundary, with the line end split across it.
TEST(PriceFile, LinesAcrossChunks)
{
    TempFolder folder;
    for (const std::string ending : {"\r\n", "\r", "\n"}) {
        // The padding must fit: kPriceFileFirstRead has to exceed the 1000 lines plus head, or the
        // subtraction would wrap.
        std::string text = CsvLines(0, 999, ending);
        // The next line's end begins on the last byte of the first read, so a CR LF is split.
        const std::string head = "d,t,o,h,l,1000,";
        text += head + std::string(kPriceFileFirstRead - 1 - text.size() - head.size(), 'x') + ending;
        ASSERT_EQ(text[kPriceFileFirstRead - 1], ending.front());
        text += CsvLines(1001, 40000, ending);

        std::istringstream in(text);
        WriteFile(folder.File("big.csv"), text);
        TScriptedPrompt prompt;
        // Both the stream reader and the file reader go over the same text; 40001 lines counted is
        // 0 to 40000, keeping 39951 to 40000.
        for (const TLoadedPrices& loaded :
             {LoadCsvFile(in, prompt.Prompt()), ReadPriceFile(folder.File("big.csv"), prompt.Prompt())}) {
            EXPECT_EQ(loaded.Count, 40001u);
            ASSERT_EQ(loaded.Texts.size(), 50u);
            EXPECT_EQ(loaded.Texts.front(), "39951");
            EXPECT_EQ(loaded.Texts.back(), "40000");
        }
        // The prompt is shared by both reads, so any question from either would show here.
        EXPECT_TRUE(prompt.Asked.empty()) << "a line was cut at the chunk boundary";
    }
}

#if !defined(_WIN32)
// A path under a missing file is also not found, a folder named like a price file fails on
// opening, and the unsupported extension is refused even though no such file exists.
TEST(PriceFile, FilesThatCannotBeRead)
{
    TempFolder folder;
    EXPECT_ERROR(rt::EFOpenError, ReadPriceFile(folder.File("missing.csv"), {}), "File not found");
    EXPECT_ERROR(rt::EFOpenError, ReadPriceFile(folder.File("missing.csv") + "/deeper.csv", {}), "File not found");

    std::filesystem::create_directory(folder.File("folder.csv"));
    EXPECT_ERROR(rt::EFOpenError, ReadPriceFile(folder.File("folder.csv"), {}), "Is a directory");

    // An unsupported kind is refused before the file is looked for.
    EXPECT_ERROR(EPriceFileError, ReadPriceFile(folder.File("prices.prn"), {}), "prices.prn is not a price file.");

    // With mode 0 only root could still read the file, so root switches its effective user to
    // 65534 for the attempt.
    WriteFile(folder.File("locked.csv"), CsvLines(1, 12));
    ::chmod(folder.File("locked.csv").c_str(), 0);
    // Root reads anything: drop to "nobody" for the attempt.
    const bool root = ::geteuid() == 0;
    ASSERT_TRUE(!root || ::seteuid(65534) == 0);
    std::string message;
    // The message is caught, not asserted in place, so the effective user is restored before any
    // expectation can end the test.
    try {
        ReadPriceFile(folder.File("locked.csv"), {});
    } catch (const std::exception& e) {
        message = e.what();
    }
    ASSERT_TRUE(!root || ::seteuid(0) == 0);
    EXPECT_EQ(message, "Permission denied");
}
#endif

TEST(PriceFile, ContentThatIsNotText)
{
    // A NUL inside a line, a UTF-16 byte order mark, and an XML file longer than one chunk with no
    // line end are each refused, with the error naming the file.
    TempFolder folder;
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"nul.csv", CsvLines(1, 20) + std::string("d,t,o,h,l,\0\x01\x02", 13) + CsvLines(21, 30)},
        {"utf16.txt", std::string("\xFF\xFE"
                                  "D\0a\0t\0e\0",
                                  10)},
        {"endless.xml", std::string(kPriceFileChunk + 10, 'x')},
    };
    for (const auto& c : cases) {
        WriteFile(folder.File(c.name), c.text);
        EXPECT_ERROR(EPriceFileError, ReadPriceFile(folder.File(c.name), {}),
                     std::string(c.name) + " is not a price file.");
    }
    // A stream has no name, so the message says "This file".
    std::istringstream in(std::string("1\0", 2));
    EXPECT_ERROR(EPriceFileError, LoadCsvFile(in, {}), "This file is not a price file.");
}

}  // namespace
