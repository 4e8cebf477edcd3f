/*
 * Checks the steps file of a sharded walk-forward test. WriteStepsFile and ReadStepsFile must
 * round-trip a shard's run description and records byte for byte. ReadStepsFile must refuse any
 * text that is not exactly one shard of one test, and MergeStepsFiles must join every shard of one
 * test and nothing else. SecondShard builds the sample every test starts from, and Text writes it
 * to a string. The refusal cases edit that text in place, so each one depends on the exact layout
 * the writer produces, and each is checked by a substring of the rt::Exception message.
 */
#include "backtest/StepsFile.h"
#include "Expect.h"

#include <gtest/gtest.h>
#include <sstream>

using namespace backtest;
using namespace calc;

namespace {

// Three steps of a test of 8 split into shards of 2, 3 and 3: this is the second.
TStepsFile SecondShard()
{
    TStepsFile file;
    // The name mixes escapes and control bytes so the round trip proves names are written and read
    // back exactly. The refusal messages below show what the other fields mean: shard 2 of 3 of an
    // 8-step test, a step of 2, stop loss 20, take profit 35, 5 decimals, seed 77 and 77 prices.
    // 77 prices, less a horizon of 12, leave bars 50 to 64, which at a step of 2 give the 8 steps.
    file.Run = {"we\"ird\\ \n\x01\xff name.csv", 2, 12, {20, 35, 5}, 77, 2, 3, 8, 77, 0x0123456789abcdefull};
    // With shards of 2, 3 and 3, the second shard holds steps 2, 3 and 4 of the test. The bars are
    // kFirstStepBar + 4, 6 and 8, which the record text below shows as 54, 56 and 58.
    for (std::size_t k = 2; k < 5; ++k) {
        TStepResult step;
        step.Bar = kFirstStepBar + 2 * k;
        // For k = 2 this gives 1.43456, with 5 decimals to match the run's decimals.
        step.Price = 1.23456 + 0.1 * static_cast<double>(k);
        // A won trade must show exactly its take profit, here 35 pips, or the reader refuses the
        // record.
        step.Short = {kBuy, TOutcome::Win, 35};
        // Only the middle step trades long, losing 30 pips. That is 1.5 times the stop loss of 20,
        // the long term's wider level.
        step.Long = k == 3 ? TTradeResult{kSell, TOutcome::Loss, -30} : TTradeResult{kNoTrade, TOutcome::NoTrade, 0};
        // This gives pips of 0, -1 and -2. The last refusal case edits the -1.
        step.CoinFlip = {kSell, TOutcome::Open, -static_cast<double>(k) + 2};  // 0 once, never "-0"
        // The always-buy trade loses exactly the stop loss of 20.
        step.AlwaysBuy = {kBuy, TOutcome::Loss, -20};
        file.Steps.push_back(step);
    }
    return file;
}

std::string Text(const TStepsFile& file)
{
    std::ostringstream out;
    // Only the run and the steps are written, so any other field of TStepsFile takes no part in
    // the text.
    WriteStepsFile(out, file.Run, file.Steps);
    return out.str();
}

TEST(StepsFile, ReadsBackEveryNumberAndNameExactly)
{
    const TStepsFile written = SecondShard();
    const std::string text = Text(written);
    const TStepsFile read = ReadStepsFile(text);
    // The whole run is compared, which covers the odd name and the 64-bit hash as well as the
    // numbers.
    EXPECT_EQ(read.Run, written.Run);
    ASSERT_EQ(read.Steps.size(), written.Steps.size());
    for (std::size_t k = 0; k < read.Steps.size(); ++k) {
        EXPECT_EQ(read.Steps[k].Bar, written.Steps[k].Bar);
        EXPECT_EQ(read.Steps[k].Short.Pips, written.Steps[k].Short.Pips);
        EXPECT_EQ(read.Steps[k].CoinFlip.Pips, written.Steps[k].CoinFlip.Pips);
        EXPECT_EQ(read.Steps[k].AlwaysBuy.Pips, written.Steps[k].AlwaysBuy.Pips);
        // An open trade with 0 pips still reads back as Open, not as NoTrade.
        EXPECT_EQ(read.Steps[k].CoinFlip.Outcome, TOutcome::Open);
        EXPECT_EQ(read.Steps[k].Long.Pips, written.Steps[k].Long.Pips);
    }
    // One record's layout: bar, price, then signal, outcome and pips for the short term, the long
    // term and the coin flip. The always-buy trade has only outcome and pips. A NOTRADE leaves its
    // outcome empty.
    EXPECT_NE(text.find("\n54,1.43456,BUY,win,35,NOTRADE,,0,SELL,open,0,loss,-20\n"), std::string::npos) << text;
    EXPECT_NE(text.find(",SELL,loss,-30,"), std::string::npos) << "the long term's 1.5 times 20";
    // Writing what was read must reproduce the first text exactly, so no number loses or gains
    // digits on the way.
    EXPECT_EQ(Text(read), text) << "written again, byte for byte";
}

TEST(StepsFile, RefusesWhatIsNotOneTestsSteps)
{
    const std::string good = Text(SecondShard());
    const std::string header = good.substr(0, good.find('\n') + 1);
    const std::string body = good.substr(header.size());
    // Each case is a text and a part of the message it must raise. Records that cannot belong to
    // the test are named by line, and any other edit of the records has to be caught by the first
    // line's checksum.
    const struct {
        std::string text, says;
    } cases[] = {
        {"", "the file is empty"},
        {"bar,price\n", "this is not a steps file of corvatek-cli backtest"},
        {header + "bar,price\n", "line 2: the column names are not those of a steps file"},
        {good.substr(0, good.rfind('\n', good.size() - 2) + 1), "the file holds 2 steps; shard 2/3 of 8 steps has 3"},
        {header + body.substr(0, body.find('\n') + 1) + "55,1,BUY,win,1,BUY,win,1,BUY,win,1,win,1\n" +
             body.substr(body.find('\n') + 1),
         "the file holds 4 steps"},
        {std::string(good).replace(good.find("\n54,"), 4, "\n56,"), "bar 56 is not the test's step 3"},
        {std::string(good).replace(good.find("BUY,win"), 7, "BUY,"), "a trade's signal and outcome disagree"},
        {std::string(good).replace(good.find("BUY,win"), 3, "HOLD"), "'HOLD' is not a signal"},
        {std::string(good).replace(good.find("shard=2/3"), 9, "shard=4/3"), "the step or the shard is out of range"},
        {std::string(good).replace(good.find("seed=77"), 7, "seed=x"), "line 1: seed 'x' is not a number"},
        {std::string(good).replace(good.find("seed=77"), 7, "step=2"), "line 1: 'step' is given twice"},
        {std::string(good).replace(good.find("prices=77"), 9, "prices=99"), "line 1: 99 prices give 19 steps, not 8"},
        {std::string(good).replace(good.find("stop_loss=20"), 12, "stop_loss=0"),
         "line 1: the stop loss, take profit or decimals are out of range"},
        // A record that cannot be the test's names its line; any other change, the checksum.
        {std::string(good).replace(good.find("BUY,win,35"), 10, "BUY,win,-9"),
         "line 3: the short-term trade's -9 pips cannot be those of a won trade (its take profit is 35)"},
        {std::string(good).replace(good.find("SELL,loss,-30"), 13, "SELL,loss,-20"),
         "line 4: the long-term trade's -20 pips cannot be those of a lost trade (its stop loss is -30)"},
        {std::string(good).replace(good.find("SELL,open,0"), 11, "SELL,open,35"),
         "the coin flip's trade's 35 pips cannot be those of an open trade"},
        {std::string(good).replace(good.find("loss,-20"), 8, "loss,-20.0000000001"),
         "pips '-20.0000000001' are no whole number of half pips"},
        {std::string(good).replace(good.find("loss,-20"), 8, "loss,-020"), "pips '-020' are no whole number"},
        {std::string(good).replace(good.find("1.43456"), 7, "1.43457"),
         "shard 2/3: its records do not match the checksum of its first line"},
        {std::string(good).replace(good.find("SELL,open,-1"), 12, "SELL,open,-2"), "do not match the checksum"},
    };
    for (const auto& c : cases) {
        // Every case must throw rt::Exception. Matching by substring lets a case quote only the
        // telling part of a longer message.
        const std::string message = MessageOf<rt::Exception>([&] { ReadStepsFile(c.text); });
        EXPECT_NE(message.find(c.says), std::string::npos) << c.says << "\n" << message;
    }
}

// Whatever digit of the records changes, the file is refused: by a record that cannot be right or
// by the checksum.
TEST(StepsFile, EveryChangedDigitOfARecordIsRefused)
{
    const std::string good = Text(SecondShard());
    // Skips the header and the column-name line, so only the records are changed.
    const std::size_t records = good.find('\n', good.find('\n') + 1) + 1;
    std::size_t digits = 0;
    // Each digit of the records is replaced in turn by each of the other nine digits, and every
    // one of those edits must make ReadStepsFile throw.
    for (std::size_t at = records; at < good.size(); ++at) {
        if (good[at] < '0' || good[at] > '9') {
            continue;
        }
        for (const char other : std::string("0123456789")) {
            if (other == good[at]) {
                continue;
            }
            std::string changed = good;
            changed[at] = other;
            EXPECT_THROW(ReadStepsFile(changed), rt::Exception) << "digit " << at << " made " << other;
        }
        ++digits;
    }
    // More than 40 digits changed shows the loop really walked the records rather than ending
    // early.
    EXPECT_GT(digits, 40u);
}

TEST(StepsFile, MergesOnlyEveryShardOfOneTest)
{
    // Shard 1 holds steps 0 and 1, bars 50 and 52. The rest of SecondShard's contents stay, which
    // matches a valid first shard.
    TStepsFile first = SecondShard();
    first.Run.Shard = 1;
    first.Steps.resize(2);
    first.Steps[0].Bar = kFirstStepBar;
    first.Steps[1].Bar = kFirstStepBar + 2;
    TStepsFile third = SecondShard();
    third.Run.Shard = 3;
    for (std::size_t k = 0; k < 3; ++k) {
        // Shard 3 holds steps 5 to 7: bars 60, 62 and 64.
        third.Steps[k].Bar = kFirstStepBar + 10 + 2 * k;
    }
    const TStepsFile second = SecondShard();

    // The shards come out of order and with their own names. The merge sorts them into steps 0 to
    // 7 and makes the result shard 1 of 1.
    const TStepsFile whole = MergeStepsFiles({third, first, second}, {"c", "a", "b"});
    EXPECT_EQ(whole.Run.Shard, 1u);
    EXPECT_EQ(whole.Run.Shards, 1u);
    ASSERT_EQ(whole.Steps.size(), 8u);
    for (std::size_t k = 0; k < 8; ++k) {
        EXPECT_EQ(whole.Steps[k].Bar, kFirstStepBar + 2 * k);
    }
    // The merged test must itself pass ReadStepsFile's checks as a whole test of 8 steps.
    EXPECT_EQ(ReadStepsFile(Text(whole)).Steps.size(), 8u) << "the merged file is a whole test's";

    TStepsFile otherSeed = second;
    otherSeed.Run.Seed = 78;
    // Another file under the same name, or the same file changed in one price, is another test.
    const std::vector<double> prices(80, 1.25);
    std::vector<double> changed = prices;
    changed[3] = 1.2500001;
    // A change of 1e-7 in a single price must change the hash of the prices, while the same prices
    // give the same hash each time.
    EXPECT_NE(StepsRunOf("f.csv", {}, prices).PricesHash, StepsRunOf("f.csv", {}, changed).PricesHash);
    EXPECT_EQ(StepsRunOf("f.csv", {}, prices).PricesHash, StepsRunOf("f.csv", {}, prices).PricesHash);
    TStepsFile otherPrices = second;
    // Flipping the lowest bit is enough for two otherwise equal runs to count as different tests.
    otherPrices.Run.PricesHash ^= 1;
    TStepsFile otherSplit = second;
    otherSplit.Run.Shards = 4;
    TStepsFile manySplits = second;
    // No number of files could hold 4000000000 shards, and the merge must still refuse with a
    // plain message.
    manySplits.Run.Shards = 4000000000;
    const struct {
        std::vector<TStepsFile> files;
        std::string says;
    } cases[] = {
        {{first, second}, "shard 3/3 of the test is missing"},
        {{first, third}, "shard 2/3 of the test is missing"},
        {{first, second, second, third}, "shard 2/3 is given twice: b and c"},
        {{first, otherSeed, third}, "b and a come from different tests"},
        {{first, otherPrices, third}, "b and a come from different tests"},
        {{first, otherSplit, third}, "b is a shard of 4, a of 3"},
        {{manySplits}, "1 file is given for a test in 4000000000 shards: shards are missing"},
    };
    for (const auto& c : cases) {
        // Files are named by position, "a" to "d", which the expected messages use: in {first,
        // second, second, third} the duplicates are the second and third, "b" and "c".
        const std::string message = MessageOf<rt::Exception>([&] { MergeStepsFiles(c.files, {"a", "b", "c", "d"}); });
        EXPECT_NE(message.find(c.says), std::string::npos) << c.says << "\n" << message;
    }
}

}  // namespace
