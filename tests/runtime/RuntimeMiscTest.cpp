/*
 * Covers smaller runtime pieces, one test each: line splitting and the buffered line reader, the
 * message for a missing file, the pip divisor, parallel jobs with per-job errors, seeded and
 * clock-seeded random sources, change notification in the string list, and ownership among
 * components. TTrickle and ReadLines drive TLineReader through its TByteSource interface one byte
 * at a time, so the results must not depend on how the input is chunked.
 */
#include "TempFolder.h"
#include "runtime/Component.h"
#include "runtime/Exceptions.h"
#include "runtime/LineReader.h"
#include "runtime/ParallelJobs.h"
#include "runtime/Pips.h"
#include "runtime/Random.h"
#include "runtime/StringList.h"
#include "runtime/TextFile.h"

#include <array>
#include <atomic>
#include <gtest/gtest.h>

namespace {

// Hands out at most one byte a read, so a CR LF falls across reads and the buffer grows.
class TTrickle final : public rt::TByteSource {
public:
    explicit TTrickle(std::string_view text) : text_(text) {}
    // Returns 0 at the end or for an empty buffer, otherwise exactly one byte.
    std::size_t Read(char* buffer, std::size_t size) override
    {
        if (text_.empty() || size == 0) {
            return 0;
        }
        buffer[0] = text_.front();
        text_.remove_prefix(1);
        return 1;
    }

private:
    std::string_view text_;
};

std::vector<std::string> ReadLines(rt::TByteSource& source, const rt::TLineReaderLimits& limits)
{
    // Each line arrives as a string_view and is stored as an owned string.
    rt::TLineReader reader(source, limits);
    std::vector<std::string> lines;
    std::string_view line;
    while (reader.Next(line)) {
        lines.emplace_back(line);
    }
    return lines;
}

TEST(TextFile, LinesEndWithCrLfLfOrCrHoweverTheBytesArrive)
{
    // A CR directly followed by LF is one ending, and any other CR or LF ends a line on its own.
    // "a\r\r\nb\n\r" therefore gives a, an empty line, b and another empty line. A final line
    // without an ending still counts, and an empty text has no lines.
    const std::pair<std::string_view, std::vector<std::string>> cases[] = {
        {"a\r\nb\nc\rd", {"a", "b", "c", "d"}},
        {"a\r\n\r\nb\r\n", {"a", "", "b"}},
        {"a\r\r\nb\n\r", {"a", "", "b", ""}},
        {"\n", {""}},
        {"", {}},
        {"long line without an end", {"long line without an end"}},
    };
    for (const auto& [text, lines] : cases) {
        EXPECT_EQ(rt::SplitLines(text), lines) << text;
        TTrickle trickle(text);
        // With FirstRead = 1 and a one-byte source, a CR and its LF always arrive in separate
        // reads.
        EXPECT_EQ(ReadLines(trickle, {.FirstRead = 1, .LongestLine = 64}), lines) << text;
    }
}

TEST(TextFile, AReaderOfTextRefusesNulAndOverlongLinesAndSkipsAByteOrderMark)
{
    // TextOnly turns on the checks. A leading byte order mark is skipped and a NUL raises
    // ENotText. With LongestLine = 8, seven characters plus LF fit, while a nine-character line
    // raises.
    const rt::TLineReaderLimits text{.FirstRead = 2, .LongestLine = 8, .TextOnly = true};
    rt::TTextSource marked("\xEF\xBB\xBF"
                           "a\nb");
    EXPECT_EQ(ReadLines(marked, text), (std::vector<std::string>{"a", "b"}));
    // The explicit length keeps the NUL inside the view.
    rt::TTextSource nul(std::string_view("a\n\0b", 4));
    EXPECT_THROW(ReadLines(nul, text), rt::ENotText);
    rt::TTextSource fits("1234567\n");
    EXPECT_EQ(ReadLines(fits, text), (std::vector<std::string>{"1234567"}));
    rt::TTextSource overlong("123456789\n");
    EXPECT_THROW(ReadLines(overlong, text), rt::ENotText);
    // Other text keeps a NUL and a mark as they are.
    EXPECT_EQ(rt::SplitLines(std::string_view("\xEF\xBB\xBF\0", 4)),
              (std::vector<std::string>{std::string("\xEF\xBB\xBF\0", 4)}));
}

TEST(TextFile, MissingFileNamesTheFile)
{
    try {
        rt::ReadFileText("/nonexistent/1.txt");
        FAIL();
    } catch (const rt::EFOpenError& e) {
        EXPECT_EQ(e.Message(), "Cannot open file \"/nonexistent/1.txt\". File not found");
    }
}

TEST(Pips, DivisorIsTenToTheDecimalsWithinTheRangeThatFits)
{
    // Decimals above 9 stay at 10^9, the largest power of ten that fits in int32, and negative
    // decimals give 1.
    const std::pair<std::int32_t, std::int32_t> cases[] = {{0, 1},      {1, 10},         {2, 100},         {4, 10000},
                                                           {5, 100000}, {9, 1000000000}, {12, 1000000000}, {-1, 1}};
    for (const auto& [decimals, factor] : cases) {
        EXPECT_EQ(rt::PipDivisorFor(decimals), factor) << decimals;
    }
}

// Jobs run at once, errors stay with their jobs, and the end is told once.
TEST(ParallelJobs, EveryJobRunsKeepsItsErrorAndTheEndIsToldOnce)
{
    std::array<std::atomic<int>, 3> runs{};
    std::atomic<int> ends{0};
    // The third job throws, yet the others still run, and by the time Wait returns the end
    // callback has run exactly once.
    rt::TParallelJobs jobs(
        {[&] { ++runs[0]; }, [&] { ++runs[1]; }, [] { throw rt::EConvertError("bad"); }, [&] { ++runs[2]; }},
        [&] { ++ends; });
    jobs.Wait();
    for (const auto& job : runs) {
        EXPECT_EQ(job.load(), 1);
    }
    EXPECT_EQ(ends.load(), 1);
    EXPECT_TRUE(jobs.Done());
    // Error takes the job's position in the list, so index 2 is the throwing job; a job that
    // finished normally gives an empty exception_ptr.
    EXPECT_FALSE(jobs.Error(0));
    ASSERT_TRUE(jobs.Error(2));
    EXPECT_THROW(std::rethrow_exception(jobs.Error(2)), rt::EConvertError);
}

TEST(Random, FixedSeedSourceRepeatsAndClockDoesNot)
{
    rt::Random::TSource random;
    // With a fixed seed source each Randomize restarts the same sequence; once SeedSource is
    // cleared, two Randomize calls give different first values.
    random.SeedSource = rt::Random::FixedSeed(42);
    random.Randomize();
    const double a = random.NextDouble();
    random.Randomize();
    EXPECT_EQ(random.NextDouble(), a);
    random.SeedSource = nullptr;
    random.Randomize();
    const double b = random.NextDouble();
    random.Randomize();
    EXPECT_NE(random.NextDouble(), b);
}

TEST(Random, UniformRanges)
{
    rt::Random::TSource random;
    random.Seed(7);
    int counts[6] = {};
    for (int i = 0; i < 60000; ++i) {
        const double d = random.NextDouble();
        ASSERT_GE(d, 0.0);
        ASSERT_LT(d, 1.0);
        const int k = random.NextInt(6);
        ASSERT_GE(k, 0);
        ASSERT_LT(k, 6);
        ++counts[k];
    }
    for (int c : counts) {
        // 60000 draws over six values expect 10000 each; 400 is more than four standard deviations
        // of about 91.
        EXPECT_NEAR(c, 10000, 400);
    }
}

TEST(StringList, EveryChangeNotifiesAndBadIndexIsARangeError)
{
    rt::TStringList list;
    int changes = 0;
    list.OnChange = [&](rt::TStringList&) { ++changes; };
    list.Add("4");
    list.Add("1");
    list.Delete(0);
    list.Assign({"0"});
    list.Clear();
    // Add, Add, Delete, Assign and the first Clear make the five notifications.
    list.Clear();  // already empty: nothing changes
    EXPECT_EQ(changes, 5);
    try {
        list.Delete(3);
        FAIL();
    } catch (const rt::ERangeError& e) {
        EXPECT_EQ(e.Message(), "List index out of bounds (3)");
    }
}

TEST(Component, OwnerDestroysWhatItOwns)
{
    struct Probe : rt::TComponent {
        Probe(rt::TComponent* owner, int& destroyed) : rt::TComponent(owner), destroyed_(destroyed) {}
        ~Probe() override { ++destroyed_; }
        int& destroyed_;
    };
    int destroyed = 0;
    auto* owner = new rt::TComponent(nullptr);
    // The owner keeps this unnamed Probe. Deleting early removes it from the owner's list, so one
    // component remains, and deleting the owner destroys the last Probe: two destructions in all.
    new Probe(owner, destroyed);
    auto* early = new Probe(owner, destroyed);
    delete early;
    EXPECT_EQ(owner->ComponentCount(), 1);
    try {
        // Index 1 is past the single remaining component.
        owner->Components(1);
        ADD_FAILURE() << "no range error";
    } catch (const rt::ERangeError& e) {
        EXPECT_EQ(e.Message(), "List index out of bounds (1)");
    }
    delete owner;
    EXPECT_EQ(destroyed, 2);
}

}  // namespace
