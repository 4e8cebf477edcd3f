#include "cli/Reports.h"

#include <gtest/gtest.h>
#include <limits>
#include <sstream>

using namespace cli;

namespace {

TEST(Reports, JsonStringsEscapeQuotesBackslashesAndControlCharacters)
{
    const struct {
        std::string text, json;
    } cases[] = {
        {"prices.csv", R"("prices.csv")"},
        {"", R"("")"},
        {R"(say "hi")", R"("say \"hi\"")"},
        {R"(C:\data\)", R"("C:\\data\\")"},
        {"a\nb\rc\td\be\ff", R"("a\nb\rc\td\be\ff")"},
        {std::string("\x01\x1f\0", 3), R"("\u0001\u001f\u0000")"},
        // Only characters below 0x20 must be escaped; DEL and UTF-8 pass as they are.
        {"\x7f", "\"\x7f\""},
        {"prix \xE2\x82\xAC.csv", "\"prix \xE2\x82\xAC.csv\""},
        {"\xF0\x9F\x93\x88 \xC3\xA9\xED\x9F\xBF\xF4\x8F\xBF\xBF",
         "\"\xF0\x9F\x93\x88 \xC3\xA9\xED\x9F\xBF\xF4\x8F\xBF\xBF\""},
        // Bytes of no character: a stray one, a cut sequence, an overlong slash, a surrogate, beyond U+10FFFF.
        {"a\xFF"
         "b",
         R"("a\ufffdb")"},
        {"prix \xE2\x82", R"("prix \ufffd\ufffd")"},
        {"\xC0\xAF", R"("\ufffd\ufffd")"},
        {"\xED\xA0\x80", R"("\ufffd\ufffd\ufffd")"},
        {"\xF4\x90\x80\x80", R"("\ufffd\ufffd\ufffd\ufffd")"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(JsonString(c.text), c.json) << c.text;
    }
}

TEST(Reports, CsvFieldsAreQuotedAsRfc4180Says)
{
    const struct {
        std::string text, field;
    } cases[] = {
        {"prices.csv", "prices.csv"},
        {"", ""},
        {"a,b.csv", R"("a,b.csv")"},
        {R"(say "hi".csv)", R"("say ""hi"".csv")"},
        {"\"", R"("""")"},
        {"line\nbreak", "\"line\nbreak\""},
        {"carriage\rreturn", "\"carriage\rreturn\""},
        // Nothing else needs quotes: a tab, a space, a semicolon, UTF-8.
        {"tab\there; \xE2\x82\xAC", "tab\there; \xE2\x82\xAC"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CsvField(c.text), c.field) << c.text;
    }
}

// A BUY for the short term and a NOTRADE for the long term, of a file with an awkward name.
std::vector<TFileSignals> Fixture(double predicted = 1.31904)
{
    TFileSignals file;
    file.File = std::string("a,\"b\"\n\t\x01.csv");
    file.Signals.Short.Predicted = predicted;
    file.Signals.Short.Decision = {calc::kBuy, 75.5f, 24.5f, 1.3140, 1.3260};
    file.Signals.Long.Predicted = 1.318;
    file.Signals.Long.Decision = {calc::kNoTrade, 50, 50, 0, 0};
    return {file};
}

// Columns line up by characters, so a name with umlauts or a euro sign leaves its row in line.
TEST(Reports, ColumnsLineUpNamesOfAnyCharacters)
{
    std::ostringstream out;
    cli::WriteColumns(out, {{"file", "pips"}, {"Kurs_März_€.csv", "15"}, {"a.csv", "-2.5"}}, cli::TAlign::Right);
    EXPECT_EQ(out.str(), "file             pips\n"
                         "Kurs_März_€.csv    15\n"
                         "a.csv            -2.5\n");
}

TEST(Reports, SignalRecordsNameAnyFile)
{
    std::ostringstream json;
    WriteSignalJson(json, Fixture(), 4);
    EXPECT_EQ(json.str(), R"({"file":"a,\"b\"\n\t\u0001.csv",)"
                          R"("short":{"signal":"BUY","predicted":1.3190,"stop_loss":1.3140,"take_profit":1.3260,)"
                          R"("buy_percent":75.50,"sell_percent":24.50},)"
                          R"("long":{"signal":"NOTRADE","predicted":1.3180,"stop_loss":null,"take_profit":null,)"
                          R"("buy_percent":50.00,"sell_percent":50.00}})"
                          "\n");
    std::ostringstream csv;
    WriteSignalCsv(csv, Fixture(), 4);
    EXPECT_EQ(csv.str(), "file,term,signal,predicted,stop_loss,take_profit,buy_percent,sell_percent\n"
                         "\"a,\"\"b\"\"\n\t\x01.csv\",short,BUY,1.3190,1.3140,1.3260,75.50,24.50\n"
                         "\"a,\"\"b\"\"\n\t\x01.csv\",long,NOTRADE,1.3180,,,50.00,50.00\n");
}

TEST(Reports, JsonHasNoNumberThatIsNotJson)
{
    // One decimal: the price format would pad 0.5 to " 0.5".
    std::ostringstream padded;
    WriteSignalJson(padded, Fixture(0.5), 1);
    EXPECT_NE(padded.str().find(R"("predicted":0.5,)"), std::string::npos) << padded.str();
    std::ostringstream infinite;
    WriteSignalJson(infinite, Fixture(std::numeric_limits<double>::infinity()), 4);
    EXPECT_NE(infinite.str().find(R"("predicted":null,)"), std::string::npos) << infinite.str();
}

}  // namespace
