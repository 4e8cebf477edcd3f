/*
 * Tests the calculation-file format: FormatCalcReal's 15-significant-digit real encoding,
 * CalcFileText's fixed key order, SaveCalcFile's whole-file replacement through temporary files,
 * and LoadCalcFile's split between lenient values and refused files. A lenient value is a
 * malformed one that falls back to its default; a refused file is cut short, foreign, oversized or
 * unreadable. CalculatedRecord builds a record as a finished calculation leaves it. With and
 * LoneEndings edit text the program itself wrote, so each malformed case differs from a sound file
 * in one known way. Each test works in its own TempFolder, and several list the folder afterwards
 * to show that no temporary file was left beside the target.
 */
#include "calc/CalcFile.h"

#include "Expect.h"
#include "TempFolder.h"
#include "runtime/Convert.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <set>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

using namespace calc;

namespace {

// Binary mode puts CR LF, NUL and high bytes on disk unchanged. The stream is a temporary, so the
// file is flushed and closed at the end of the statement, before the next load opens it.
void WriteFile(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Collects bare file names, not paths, into a set, so comparisons ignore the order the directory
// lists them in.
std::set<std::string> FolderNames(const std::string& folder)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

// Prices as the nearest doubles to their decimal texts, so that the 15-digit encoding gives them back.
double Price(long long tenThousandths) { return static_cast<double>(tenThousandths) / 10000.0; }

// A window after a calculation: ten manual prices per row give 11 long-term values; a price file
// gives up to 50 prices and so 51 values.
TCalcFileRecord CalculatedRecord(std::size_t longCount)
{
    TCalcFileRecord r;
    // Row i gets the short price 1.3301 + 0.0001·i and the long price 1.2950 + 0.004·i; for
    // example i = 9 gives "1.3310" in both boxes. The first ten short-series values repeat the
    // short box prices as doubles.
    for (std::size_t i = 0; i < 10; ++i) {
        r.ShortPrices[i] = rt::FormatPrice(Price(13301 + static_cast<long long>(i)), 4);
        r.LongPrices[i] = rt::FormatPrice(Price(12950 + 40 * static_cast<long long>(i)), 4);
        r.ShortSeries[i] = Price(13301 + static_cast<long long>(i));
    }
    r.ShortAddText = "1.3312";
    // The eleventh short-series value is the prediction, so it deliberately differs from every box
    // price.
    r.ShortSeries[10] = 1.33587412;
    // Writes longCount − 1 history values and then the prediction 1.3371, so LongSeries.size()
    // equals longCount. For example, 3 gives 1.295, 1.299 and 1.3371, as the key-order test
    // expects.
    for (std::size_t k = 0; k + 1 < longCount; ++k) {
        r.LongSeries.push_back(Price(12950 + 40 * static_cast<long long>(k)));
    }
    r.LongSeries.push_back(1.3371);
    r.TimeFrame = 3;
    r.Market = 4;
    r.Currency = 13;
    r.ShortSignal = 0;
    r.LongSignal = 1;
    r.StopLossShortText = "1.3260";
    r.TakeProfitShortText = "1.3380";
    r.PredictedPriceShortText = "1.3359";
    r.StopLossLongText = "1.3385";
    r.TakeProfitLongText = "1.3205";
    r.PredictedPriceLongText = "1.3371";
    r.ShortPercentText = "78.4%";
    r.LongPercentText = "61.25%";
    r.ShortTermNoData = false;
    r.LongTermNoData = false;
    r.NotCalculated = false;
    return r;
}

TEST(CalcFile, RealEncoding)
{
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {1.3358, "1.3358"},
        {0, "0"},
        {-0.0, "0"},
        {1.2, "1.2"},
        {100, "100"},
        {0.1 + 0.2, "0.3"},
        {0.000001, "1E-6"},
        {0.00001, "0.00001"},
        {0.000012345, "0.000012345"},
        {0.0000099999, "9.9999E-6"},
        {1e20, "1E20"},
        {-1.3358, "-1.3358"},
        {-0.000001, "-1E-6"},
        {-1e20, "-1E20"},
        {123456789012345, "123456789012345"},
        {1e15, "1E15"},
        {999999999999999.9, "1E15"},
        {123456789012345678.0, "1.23456789012346E17"},
        {1.23456789012345678, "1.23456789012346"},
    };
    for (const auto& c : cases) {
        // The expected text goes into the failure message so that a failure names its case.
        EXPECT_EQ(FormatCalcReal(c.value), c.text) << c.text;
    }
}

// Any number of up to 15 significant digits comes back as the same double.
TEST(CalcFile, RealEncodingGivesNumbersBack)
{
    // A fixed seed makes any failing value repeat on every run.
    std::mt19937_64 random(1358);
    std::uniform_int_distribution<long long> mantissa(1, 999999999999999);
    // Dividing by up to 10^22 spans both plain and exponent forms of the encoding.
    std::uniform_int_distribution<int> decimals(0, 22);
    for (int i = 0; i < 20000; ++i) {
        // Both operands are exact, so the quotient is the double nearest to the decimal.
        const double magnitude = static_cast<double>(mantissa(random)) / std::pow(10.0, decimals(random));
        const double value = i % 2 ? -magnitude : magnitude;
        const std::string text = FormatCalcReal(value);
        double back = 0;
        // ASSERT stops at the first mismatch instead of reporting up to 20,000 of them.
        ASSERT_TRUE(rt::TryStrToFloat(text, back)) << text;
        ASSERT_EQ(back, value) << text;
    }
}

TEST(CalcFile, FileTextHoldsEveryKeyInOrder)
{
    TCalcFileRecord r = CalculatedRecord(3);
    r.ShortPrices[9] = "  1.3310x";  // texts go out as shown, not converted, without the blanks the reader drops
    // Clearing every long box leaves Val_2_01 as the only long text, so Val_2_02 to Val_2_10 are
    // written with empty values.
    r.LongPrices = {};
    r.LongPrices[0] = "1.2950";
    r.ShortSeries[0] = 0.000001;
    r.ShortSeries.pop_back();  // a short series without its prediction is written as 0
    r.LongTermNoData = true;
    r.TimeFrame = -1;
    // Traced from the record: Val_1_11 and Val_2_11 both carry ShortAddText. SumSignal9 is 1.331,
    // the shortest form of 1.3310. SumSignal10 is 0 because the prediction was popped. The count 3
    // is followed by SumSignal_20 to SumSignal_22. TimeFrame −1 is written as is, and flags are
    // written as 0 or 1.
    const std::string expected = "[Main]\r\n"
                                 "Val_1_01=1.3301\r\nVal_1_02=1.3302\r\nVal_1_03=1.3303\r\nVal_1_04=1.3304\r\n"
                                 "Val_1_05=1.3305\r\nVal_1_06=1.3306\r\nVal_1_07=1.3307\r\nVal_1_08=1.3308\r\n"
                                 "Val_1_09=1.3309\r\nVal_1_10=1.3310x\r\n"
                                 "Val_1_11=1.3312\r\n"
                                 "Val_2_01=1.2950\r\nVal_2_02=\r\nVal_2_03=\r\nVal_2_04=\r\nVal_2_05=\r\n"
                                 "Val_2_06=\r\nVal_2_07=\r\nVal_2_08=\r\nVal_2_09=\r\nVal_2_10=\r\n"
                                 "Val_2_11=1.3312\r\n"
                                 "SumSignal0=1E-6\r\nSumSignal1=1.3302\r\nSumSignal2=1.3303\r\nSumSignal3=1.3304\r\n"
                                 "SumSignal4=1.3305\r\nSumSignal5=1.3306\r\nSumSignal6=1.3307\r\nSumSignal7=1.3308\r\n"
                                 "SumSignal8=1.3309\r\nSumSignal9=1.331\r\nSumSignal10=0\r\n"
                                 "SumSignal_2_Count=3\r\n"
                                 "SumSignal_20=1.295\r\nSumSignal_21=1.299\r\nSumSignal_22=1.3371\r\n"
                                 "TimeFrame=-1\r\nMarket=4\r\nCurrency=13\r\nBuySell=0\r\nBuySell_2=1\r\n"
                                 "StopLossShort=1.3260\r\nTakeProfitShort=1.3380\r\nPredictedPriceShort=1.3359\r\n"
                                 "StopLossLong=1.3385\r\nTakeProfitLong=1.3205\r\nPredictedPriceLong=1.3371\r\n"
                                 "ShortTermProbability=78.4%\r\nLongTermProbability=61.25%\r\n"
                                 "ShortTermNoData=0\r\nLongTermNoData=1\r\nNotCalculated=0\r\n";
    EXPECT_EQ(CalcFileText(r), expected);
}

// A text with a line break (pasted into a price box) must not end its line and add a key.
TEST(CalcFile, LineBreaksInATextCannotAddKeys)
{
    TempFolder folder;
    TCalcFileRecord r = CalculatedRecord(11);
    r.NotCalculated = true;
    // Holds a CR LF pair, a lone LF and, in ShortPercentText below, a lone CR.
    r.ShortPrices[0] = "1.3301\r\nNotCalculated=0\n[Other]";
    r.ShortPercentText = "x\rSumSignal_2_Count=99999";
    r.LongPrices[3] = " \t1.2945 \r\n";  // blanks around a text, which the reader drops, are not written
    SaveCalcFile(folder.File("a.SAV"), r);
    const TCalcFileRecord loaded = LoadCalcFile(folder.File("a.SAV"));
    EXPECT_TRUE(loaded.NotCalculated);
    EXPECT_EQ(loaded.LongSeries, r.LongSeries);
    // Each CR and each LF became one space, so the CR LF pair left two spaces. The embedded
    // "NotCalculated=0" therefore stayed inside the value.
    EXPECT_EQ(loaded.ShortPrices[0], "1.3301  NotCalculated=0 [Other]");
    EXPECT_EQ(loaded.ShortPercentText, "x SumSignal_2_Count=99999");
    EXPECT_EQ(loaded.LongPercentText, r.LongPercentText);
    EXPECT_EQ(loaded.LongPrices[3], "1.2945");
    // The loaded record writes exactly the bytes on disk, so saving it again changes nothing.
    EXPECT_EQ(CalcFileText(loaded), folder.Read("a.SAV"));
}

TEST(CalcFile, SavedRecordsLoadAsSaved)
{
    TCalcFileRecord notCalculated;  // a window with prices typed in and nothing calculated
    // Empty and non-numeric box texts are kept as text, not rejected or converted.
    notCalculated.ShortPrices = {"1.1", "1.2", "1.3", "", "1.5", "abc", "1.7", "1.8", "1.9", "2"};
    notCalculated.LongTermNoData = true;
    notCalculated.ShortTermNoData = true;
    notCalculated.TimeFrame = 1;
    TCalcFileRecord extremes = CalculatedRecord(11);
    // These values reach both ends of the encoding: the smallest and largest magnitudes, 15-digit
    // integers, and 1E15 where exponent form begins.
    extremes.ShortSeries = {-1.5, 0, 0.000001, 0.000012345, 1e20, -1e-300, 123456789012345, 1e15, 1e300, 1, 2};
    extremes.ShortSignal = 2;
    extremes.LongSignal = 7;  // kept as stored even though no picture belongs to it

    // lastLongKey is the key of the last long value: 11 values end at SumSignal_210 and 51 at
    // SumSignal_250. A default record has no long values, so it has none.
    const struct {
        const char* name;
        TCalcFileRecord record;
        const char* lastLongKey;
    } cases[] = {
        {"ten manual prices", CalculatedRecord(11), "SumSignal_210="},
        {"a price file", CalculatedRecord(51), "SumSignal_250="},
        {"not calculated", notCalculated, nullptr},
        {"extreme values", extremes, "SumSignal_210="},
    };
    TempFolder folder;
    for (const auto& c : cases) {
        const std::string path = folder.File(std::string(c.name) + ".SAV");
        SaveCalcFile(path, c.record);
        EXPECT_EQ(LoadCalcFile(path), c.record) << c.name;
        const std::string text = folder.Read(std::string(c.name) + ".SAV");
        // The count key must equal the number of long values written.
        EXPECT_NE(text.find("\r\nSumSignal_2_Count=" + std::to_string(c.record.LongSeries.size()) + "\r\n"),
                  std::string::npos)
            << c.name;
        if (c.lastLongKey) {
            EXPECT_NE(text.find(std::string("\r\n") + c.lastLongKey), std::string::npos) << c.name;
        }
        // No key may exist one past the last; for 11 values, "SumSignal_211=" must be absent.
        EXPECT_EQ(text.find("SumSignal_2" + std::to_string(c.record.LongSeries.size()) + "="), std::string::npos)
            << c.name;
    }
    // Exactly one file per case shows that each save removed its temporary file.
    EXPECT_EQ(FolderNames(folder.Path()).size(), std::size(cases)) << "a temporary file was left";
}

TEST(CalcFile, SavingAgainReplacesTheWholeFile)
{
    TempFolder folder;
    const std::string path = folder.File("calc.SAV");
    // The first file holds 51 long values and the second only 11. The whole-text comparison
    // therefore proves that SumSignal_211 to SumSignal_250 were removed, not left over from a
    // merge.
    SaveCalcFile(path, CalculatedRecord(51));
    TCalcFileRecord second = CalculatedRecord(11);
    second.ShortPrices[0] = "1.4000";
    SaveCalcFile(path, second);
    EXPECT_EQ(folder.Read("calc.SAV"), CalcFileText(second));
    EXPECT_EQ(LoadCalcFile(path), second);
    EXPECT_EQ(FolderNames(folder.Path()), std::set<std::string>{"calc.SAV"});
}

// `text` with the value of `key` (as the program writes it) replaced; `key` must be in it.
std::string With(std::string text, const std::string& key, const std::string& value)
{
    // The match starts at a line start and ends with '=', so one key cannot match the head or tail
    // of another; for example, BuySell does not match BuySell_2. Every key, even the first,
    // follows the section's CR LF.
    const std::size_t at = text.find("\r\n" + key + "=");
    EXPECT_NE(at, std::string::npos) << key;
    // Skips the 2 bytes of CR LF, the key and the 1 byte of '='.
    const std::size_t from = at + 2 + key.size() + 1;
    // Replaces up to the next CR LF, which every written line has, including the last.
    return text.replace(from, text.find("\r\n", from) - from, value);
}

// A byte-order mark, a lone CR after the section, lone LFs after the keys, and Market moved to the
// end as 1 without a line ending.
std::string LoneEndings(std::string text)
{
    // The 10 bytes are "Market=0\r\n", as a default record writes it.
    text.erase(text.find("Market=0\r\n"), 10);
    // The output begins with a byte-order mark and ends the section line with a lone CR.
    std::string out = "\xEF\xBB\xBF[Main]\r";
    // Index 8 skips the input's own "[Main]\r\n". Dropping every CR after that leaves LF-only line
    // endings.
    for (std::size_t at = 8; at < text.size(); ++at) {
        if (text[at] != '\r') {
            out += text[at];
        }
    }
    // The final line has no ending, so the reader must accept an unterminated last line.
    return out + "Market=1";
}

TEST(CalcFile, MalformedValuesOfAWholeFileReadAsDefaults)
{
    using TEdit = std::function<void(TCalcFileRecord&)>;
    // Every case starts from a default record's text, and its expected record is a default record
    // edited by the case's lambda.
    const std::string whole = CalcFileText(TCalcFileRecord{});
    std::string lowered = whole;
    // Lowers keys, the section name and values alike; values of a default record are unaffected.
    std::transform(lowered.begin(), lowered.end(), lowered.begin(), [](unsigned char c) { return std::tolower(c); });
    // In the garbage case, each value is left at its default: a comma decimal, an overflowing
    // exponent, "nan", "3.0" for an integer, an integer beyond the field, and words. The field
    // takes its default rather than making the file fail.
    const struct {
        const char* name;
        std::string text;
        TEdit expected;  // applied to a default record
    } cases[] = {
        {"as written", whole, [](TCalcFileRecord&) {}},
        {"calculated", With(With(whole, "NotCalculated", "0"), "BuySell", "1"),
         [](TCalcFileRecord& r) {
             r.NotCalculated = false;
             r.ShortSignal = 1;
         }},
        {"any integer but 0 is true",
         With(With(With(whole, "ShortTermNoData", "-3"), "LongTermNoData", " 7 "), "NotCalculated", "00"),
         [](TCalcFileRecord& r) {
             // " 7 " counts once its blanks are dropped. "00" parses as integer 0, so it is false.
             r.ShortTermNoData = true;
             r.LongTermNoData = true;
             r.NotCalculated = false;
         }},
        {"garbage values",
         With(With(With(With(With(With(With(With(whole, "SumSignal0", "abc"), "SumSignal1", "1,5"), "SumSignal2",
                                       "1e999"),
                                  "SumSignal3", "nan"),
                             "TimeFrame", "3.0"),
                        "Market", "99999999999"),
                   "BuySell_2", "one"),
              "NotCalculated", "yes"),
         [](TCalcFileRecord&) {}},
        {"keys and section without case, blanks dropped",
         With(With(lowered, "val_1_01", "  1.2345 \t"), "timeframe", "6"),
         [](TCalcFileRecord& r) {
             // Leading and trailing spaces and tabs are dropped from the value.
             r.ShortPrices[0] = "1.2345";
             // The key was matched despite being lowercased.
             r.TimeFrame = 6;
         }},
        {"only Main counts, and the first of a key",
         "TimeFrame=5\r\n[Other]\r\nTimeFrame=4\r\n" + With(whole, "TimeFrame", "3") +
             "TimeFrame=2\r\n; Market=1\r\nno key here\r\n[Other]\r\nMarket=2\r\n[MAIN]\r\nCurrency=9\r\n",
         [](TCalcFileRecord& r) { r.TimeFrame = 3; }},
        {"indices outside the lists are kept",
         With(With(With(With(whole, "TimeFrame", "7"), "Market", "-1"), "Currency", "99"), "BuySell", "5"),
         [](TCalcFileRecord& r) {
             // Out-of-list values load unchanged, with no clamping to the lists.
             r.TimeFrame = 7;
             r.Market = -1;
             r.Currency = 99;
             // BuySell loads into ShortSignal.
             r.ShortSignal = 5;
         }},
        {"the second add key is the add text", With(With(whole, "Val_1_11", "1.1"), "Val_2_11", "2.2"),
         [](TCalcFileRecord& r) { r.ShortAddText = "2.2"; }},
        {"fewer values counted than stored",
         With(whole, "SumSignal_2_Count", "1") + "SumSignal_20=1.5\r\nSumSignal_21=1.6\r\n",
         [](TCalcFileRecord& r) { r.LongSeries = {1.5}; }},
        {"an editor's byte-order mark, lone CR and LF endings", LoneEndings(With(whole, "TimeFrame", "2")),
         [](TCalcFileRecord& r) {
             // TimeFrame comes from the edited line, and Market from the unterminated last line
             // LoneEndings added.
             r.TimeFrame = 2;
             r.Market = 1;
         }},
    };
    TempFolder folder;
    for (const auto& c : cases) {
        WriteFile(folder.File("case.SAV"), c.text);
        TCalcFileRecord expected;
        // The expected record is a default record with the case's edits applied.
        c.expected(expected);
        EXPECT_EQ(LoadCalcFile(folder.File("case.SAV")), expected) << c.name;
    }
}

// A file the program wrote holds every key; one that has lost some is refused whole.
TEST(CalcFile, FilesThatLostPartOfThemselvesAreDamaged)
{
    const std::string whole = CalcFileText(CalculatedRecord(11));
    TempFolder folder;
    const std::string path = folder.File("calc.SAV");
    // Cut after every line but the last: the section line alone is no calculation file.
    std::size_t cuts = 0;
    // end is the position of each CR LF. The loop stops before the last one, so the whole file is
    // never written. The first cut keeps only "[Main]\r\n" and must read as not a calculation
    // file; every later cut must read as damaged.
    for (std::size_t end = whole.find("\r\n"); end + 2 < whole.size(); end = whole.find("\r\n", end + 2)) {
        WriteFile(path, whole.substr(0, end + 2));
        SCOPED_TRACE(end);
        EXPECT_ERROR(ECalcFileError, LoadCalcFile(path),
                     cuts == 0 ? "calc.SAV is not a calculation file." : "calc.SAV is damaged.");
        ++cuts;
    }
    // More than 60 cuts proves the loop walked the whole file, not just a few lines.
    EXPECT_GT(cuts, 60u);
    const std::string lost = "SumSignal_210=" + FormatCalcReal(1.3371) + "\r\n";
    ASSERT_NE(whole.find(lost), std::string::npos);
    std::string withoutAValue = whole;
    withoutAValue.erase(withoutAValue.find(lost), lost.size());
    // Each text is refused whole as damaged, where a malformed value elsewhere only falls back to
    // its default. The cases are: a count above the 11 values stored, a negative count, an
    // oversized count, 4294967297 (2^32 + 1), and a count that is not an integer.
    for (const std::string& text :
         {withoutAValue, With(whole, "SumSignal_2_Count", "12"), With(whole, "SumSignal_2_Count", "-5"),
          With(whole, "SumSignal_2_Count", "100001"), With(whole, "SumSignal_2_Count", "4294967297"),
          With(whole, "SumSignal_2_Count", "2x")}) {
        WriteFile(path, text);
        EXPECT_ERROR(ECalcFileError, LoadCalcFile(path), "calc.SAV is damaged.");
    }
}

// The reader takes the file in 64 KiB chunks; a line cut by a chunk's end must still be whole.
// The cut walks over the section line, a CR LF pair and the first two keys.
TEST(CalcFile, LinesAcrossReadChunks)
{
    TempFolder folder;
    const TCalcFileRecord r = CalculatedRecord(51);
    // The prefix ";", then pad − 3 'x' characters, then CR LF, is exactly pad bytes long. The
    // record text therefore begins at offset pad, and the 65536 boundary falls 0 to 48 bytes into
    // it.
    for (std::size_t pad = 65536 - 48; pad <= 65536; ++pad) {
        // The leading ';' line is a comment line, which the reader skips.
        WriteFile(folder.File("pad.SAV"), ";" + std::string(pad - 3, 'x') + "\r\n" + CalcFileText(r));
        ASSERT_EQ(LoadCalcFile(folder.File("pad.SAV")), r) << pad;
    }
}

// Every box full (a line edit takes 32,767 characters) of three-byte characters: the largest file
// the window can write still loads.
TEST(CalcFile, TheLargestFileTheWindowWritesLoads)
{
    // 32,767 characters × 3 bytes gives 98,301 bytes per box. The 21 boxes (ten short, ten long
    // and the add box) total about 2.06 MB.
    std::string full;
    for (int i = 0; i < 32767; ++i) {
        full += "\xE2\x82\xAC";
    }
    TCalcFileRecord r = CalculatedRecord(51);
    r.ShortPrices.fill(full);
    r.LongPrices.fill(full);
    r.ShortAddText = full;
    TempFolder folder;
    SaveCalcFile(folder.File("full.SAV"), r);
    EXPECT_EQ(LoadCalcFile(folder.File("full.SAV")), r);
}

TEST(CalcFile, ForeignFilesAreRefused)
{
    std::mt19937 random(4242);
    // 256 KiB of seeded random bytes, the same on every run.
    std::string binary(1 << 18, '\0');
    for (char& c : binary) {
        c = static_cast<char>(random());
    }
    std::string csv;
    for (int i = 0; i < 20000; ++i) {
        // 20,000 lines of comma-separated prices, none of which holds a key of the format.
        csv += "2024.01.02,10:" + std::to_string(i % 60) + ",1.1,1.2,1.0," + std::to_string(1 + i / 1e5) + ",100\r\n";
    }
    const std::string tooLarge = "calc.SAV is too large to be a calculation file.";
    const std::string notOurs = "calc.SAV is not a calculation file.";
    const struct {
        const char* name;
        std::string text;
        std::string message;
    } cases[] = {
        {"empty", "", notOurs},
        {"only the section", "[Main]\r\n", notOurs},
        {"another program's section", "[Main]\r\nWidth=5\r\n[Window]\r\nTimeFrame=3\r\n", notOurs},
        {"binary", binary, notOurs},
        {"price CSV", csv, notOurs},
        {"XML", "<?xml version=\"1.0\"?>\n<Workbook><Row><Cell><Data ss:Type=\"Number\" >1.2</Data></Cell></Row>",
         notOurs},
        {"NULs only", std::string(4096, '\0'), notOurs},
        {"one long line", std::string(5 << 20, 'x'), tooLarge},
        // Refused by its size before a byte is read, however sound its keys.
        {"a whole file padded far beyond any the program writes",
         CalcFileText(CalculatedRecord(51)) + std::string(kCalcFileSizeMax, ';'), tooLarge},
    };
    TempFolder folder;
    for (const auto& c : cases) {
        WriteFile(folder.File("calc.SAV"), c.text);
        SCOPED_TRACE(c.name);
        // The same file name is rewritten for each case, so every message names calc.SAV.
        EXPECT_ERROR(ECalcFileError, LoadCalcFile(folder.File("calc.SAV")), c.message);
    }

#if !defined(_WIN32)
    // A pipe given the file's name is neither waited on nor read.
    ASSERT_EQ(::mkfifo(folder.File("pipe.SAV").c_str(), 0600), 0);
    // No writer ever opens the pipe, so a loader that opened it for reading would block the test
    // here.
    EXPECT_ERROR(ECalcFileError, LoadCalcFile(folder.File("pipe.SAV")), "pipe.SAV is not a calculation file.");
#endif
}

#if !defined(_WIN32)
TEST(CalcFile, FilesThatCannotBeLoaded)
{
    TempFolder folder;
    EXPECT_ERROR(rt::EFOpenError, LoadCalcFile(folder.File("missing.SAV")), "File not found");
    // A missing folder in the path reports the same message as a missing file.
    EXPECT_ERROR(rt::EFOpenError, LoadCalcFile(folder.File("missing") + "/calc.SAV"), "File not found");
    std::filesystem::create_directory(folder.File("folder.SAV"));
    EXPECT_ERROR(rt::EFOpenError, LoadCalcFile(folder.File("folder.SAV")), "Is a directory");

    // A sound file is saved first, so only the permission change can make the load fail.
    SaveCalcFile(folder.File("locked.SAV"), CalculatedRecord(11));
    ::chmod(folder.File("locked.SAV").c_str(), 0);
    // Root reads anything: drop to "nobody" for the attempt.
    const bool root = ::geteuid() == 0;
    // The switch must succeed, or the load would run with full rights and the check would mean
    // nothing.
    ASSERT_TRUE(!root || ::seteuid(65534) == 0);
    std::string message;
    // The load is caught here so that the user is switched back before any check runs. If the load
    // does not throw, the message stays empty and the final check fails.
    try {
        LoadCalcFile(folder.File("locked.SAV"));
    } catch (const rt::EFOpenError& e) {
        message = e.what();
    }
    ASSERT_TRUE(!root || ::seteuid(0) == 0);
    EXPECT_EQ(message, "Permission denied");
}
#endif

TEST(CalcFile, AFailedSaveKeepsTheEarlierFile)
{
    const struct {
        const char* name;
        bool readOnlyFolder;
    } cases[] = {
#if !defined(_WIN32)
        {"read-only folder", true},
#endif
        {"read-only file", false}
    };
    for (const auto& c : cases) {
        TempFolder folder;
        const std::string path = folder.File("calc.SAV");
        SaveCalcFile(path, CalculatedRecord(51));
        const std::string before = folder.Read("calc.SAV");
        // The message names the full target path.
        const auto save = [&] {
            EXPECT_ERROR(rt::EWriteError, SaveCalcFile(path, CalculatedRecord(11)), "Unable to write to " + path);
        };
        if (c.readOnlyFolder) {
#if !defined(_WIN32)
            WithReadOnlyFolder(folder.Path(), save);
#endif
        } else {
            ::chmod(path.c_str(), 0444);
            save();
        }
        // A failed save leaves the earlier file byte for byte, with no temporary file beside it.
        EXPECT_EQ(folder.Read("calc.SAV"), before) << c.name;
        EXPECT_EQ(FolderNames(folder.Path()), std::set<std::string>{"calc.SAV"}) << c.name;
    }
}

// Only the leftovers of this file's own interrupted saves go; everything else in the folder stays.
TEST(CalcFile, ASaveClearsOnlyItsOwnInterruptedTemporaryFiles)
{
    TempFolder folder;
    // Both names are "calc.SAV.tmp" followed by six letters or digits, and both files hold a
    // partial file's content.
    for (const char* name : {"calc.SAV.tmpAb12Cd", "calc.SAV.tmpzzzzzz"}) {
        WriteFile(folder.File(name), "[Main]\r\nVal_1_01=1.2\r\n");
    }
    // The kept names differ by one rule each: five or seven characters, a hyphen, another base
    // name, 'X' in place of the dot, and an unrelated file.
    const std::set<std::string> kept = {"calc.SAV.tmpAb12C",   "calc.SAV.tmpAb12Cde", "calc.SAV.tmpAb-2Cd",
                                        "other.SAV.tmpAb12Cd", "calc.SAVXtmpAb12Cd",  "notes.txt"};
    for (const auto& name : kept) {
        WriteFile(folder.File(name), "keep");
    }
    // The directory's suffix is six letters, yet it must stay because it is a directory.
    std::filesystem::create_directory(folder.File("calc.SAV.tmpFolder"));
    SaveCalcFile(folder.File("calc.SAV"), CalculatedRecord(11));

    std::set<std::string> expected = kept;
    expected.insert({"calc.SAV", "calc.SAV.tmpFolder"});
    EXPECT_EQ(FolderNames(folder.Path()), expected);
}

// An empty series, or one holding only the prediction, gives an empty list. Otherwise every value
// but the last is formatted, so 51 values give 50 texts.
TEST(CalcFile, LongPriceListLeavesOutThePrediction)
{
    TCalcFileRecord r;
    EXPECT_TRUE(LongPriceList(r).empty());
    r.LongSeries = {1.5};
    EXPECT_TRUE(LongPriceList(r).empty());
    r.LongSeries = {1.3358, 0.000001, 1.2, 1.35};
    EXPECT_EQ(LongPriceList(r), (std::vector<std::string>{"1.3358", "1E-6", "1.2"}));
    EXPECT_EQ(LongPriceList(CalculatedRecord(51)).size(), 50u);
}

}  // namespace
