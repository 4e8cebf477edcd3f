/*
 * Writes and reads back the steps file of one backtest shard. Its first line describes the test:
 * its settings, the shard, step and price counts, a hash of the prices and an FNV-1a checksum of
 * the records, with the quoted price file name last. A fixed column header follows, then one
 * comma-separated record per step. ReadStepsFile parses the first line with RunIn, checks the
 * record count against the shard's share of the steps, rebuilds each trade with TradeIn under the
 * level rules, and finally checks the checksum. MergeStepsFiles joins the shards of one test into
 * a single 1-of-1 file in shard order. PipsText writes pips and also serves as the exact
 * round-trip check when pips are read.
 */
#include "backtest/StepsFile.h"

#include "runtime/Convert.h"
#include "runtime/Exceptions.h"
#include "runtime/Pips.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <ostream>
#include <set>
#include <sstream>

namespace backtest {

namespace {

// The fields of the first line that describe the test.
constexpr const char* kRunFields[] = {"step",  "horizon", "stop_loss", "take_profit", "decimals",       "seed",
                                      "shard", "steps",   "prices",    "prices_hash", "records_fnv1a64"};
// A step's line: bar, price; signal, outcome and pips of the short term, the long term and the
// coin flip; outcome and pips of always buy.
constexpr std::size_t kStepFields = 13;
// Up to this many missing shards are listed one by one.
constexpr std::size_t kMissingShardsListed = 10;

// The trailing space is trimmed off when this prefix is quoted in RunIn's error message.
constexpr std::string_view kRunPrefix = "# corvatek-cli backtest: ";
constexpr std::string_view kHeader = "bar,price,short_signal,short_outcome,short_pips,long_signal,long_outcome,long_"
                                     "pips,coin_flip_signal,coin_flip_outcome,coin_flip_pips,always_buy_outcome,"
                                     "always_buy_pips";

// Any other outcome, such as no trade, is written as an empty field, which TradeIn reads back as
// the default outcome.
const char* OutcomeName(TOutcome outcome)
{
    switch (outcome) {
    case TOutcome::Win:
        return "win";
    case TOutcome::Loss:
        return "loss";
    case TOutcome::Open:
        return "open";
    default:
        return "";
    }
}

// FNV-1a, 64 bits, over `bytes`, continuing from `hash`.
std::uint64_t Fnv1a(std::string_view bytes, std::uint64_t hash = 0xcbf29ce484222325ull)
{
    // Each char is widened as unsigned, so bytes from 0x80 up hash the same whichever signedness
    // char has.
    for (const char c : bytes) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3ull;
    }
    return hash;
}

// A file name on one line, every byte kept: backslash, quote and control characters escaped.
std::string Escaped(const std::string& name)
{
    // Escaping keeps the name on the first line, which ReadStepsFile finds by splitting on
    // newlines. For example, the name a"b followed by a newline is written as "a\"b\x0a".
    std::string out = "\"";
    for (const char c : name) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
            const char* hex = "0123456789abcdef";
            out += "\\x";
            // Two lowercase hex digits, high nibble first: byte 0x1f becomes \x1f.
            out += hex[static_cast<unsigned char>(c) >> 4];
            out += hex[static_cast<unsigned char>(c) & 15];
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// Being noreturn lets SignalIn end on a call to Fail without a return.
[[noreturn]] void Fail(std::size_t line, const std::string& what)
{
    throw rt::Exception("line " + std::to_string(line) + ": " + what);
}

std::string Unescaped(std::string_view text, std::size_t line)
{
    // The name runs to the end of the first line, so the whole remainder must be enclosed in
    // quotes.
    if (text.size() < 2 || text.front() != '"' || text.back() != '"') {
        Fail(line, "the file name is not quoted");
    }
    std::string out;
    // Stopping before the last character leaves the closing quote out of the name.
    for (std::size_t i = 1; i + 1 < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        // The escaped character must not be the closing quote: in "a\" the backslash has nothing
        // left to escape and the name fails.
        if (i + 2 < text.size() && (text[i + 1] == '"' || text[i + 1] == '\\')) {
            out += text[++i];
        } else if (i + 4 < text.size() && text[i + 1] == 'x') {
            unsigned value = 0;
            // Exactly the two characters after \x must parse as hex; a shorter run such as \x4"
            // fails.
            const auto [end, error] = std::from_chars(text.data() + i + 2, text.data() + i + 4, value, 16);
            if (error != std::errc() || end != text.data() + i + 4) {
                Fail(line, "the file name holds a broken escape");
            }
            out += static_cast<char>(value);
            // Together with the loop's increment, this skips all four characters of \xHH.
            i += 3;
        } else {
            Fail(line, "the file name holds a broken escape");
        }
    }
    return out;
}

template <typename Number>
Number NumberIn(std::string_view text, std::size_t line, const std::string& what)
{
    Number value{};
    // The whole text must be consumed. A trailing space, a leading '+', or a minus sign for an
    // unsigned type all fail, and so does a value out of the type's range.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        Fail(line, what + " '" + std::string(text) + "' is not a number");
    }
    return value;
}

std::vector<std::string_view> Split(std::string_view text, std::string_view separator)
{
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        const std::size_t at = text.find(separator, start);
        // Empty parts are kept: "a,,b" gives a, "", b, and "" gives one empty part. ReadStepsFile
        // relies on this to count fields and to see a trailing newline.
        parts.push_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) {
            return parts;
        }
        start = at + separator.size();
    }
}

std::string Hex(std::uint64_t value)
{
    char buffer[17];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value, 16).ptr;
    // Padded with zeros to 16 digits: 0xff is written as 00000000000000ff.
    return std::string(static_cast<std::size_t>(16 - (end - buffer)), '0') + std::string(buffer, end);
}

std::uint64_t HexIn(std::string_view text, std::size_t line, const std::string& what)
{
    std::uint64_t value = 0;
    // More than 16 significant digits overflow and fail.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        Fail(line, what + " '" + std::string(text) + "' is not a hexadecimal number");
    }
    return value;
}

TStepsRun RunIn(std::string_view line, std::uint64_t& records)
{
    if (!line.starts_with(kRunPrefix)) {
        throw rt::Exception("this is not a steps file of corvatek-cli backtest (its first line does not begin with \"" +
                            std::string(kRunPrefix.substr(0, kRunPrefix.size() - 1)) + "\")");
    }
    line.remove_prefix(kRunPrefix.size());
    // Only the text before "file=" is split into fields, so a name holding ", " or "=" cannot be
    // read as a field.
    const std::size_t fileAt = line.find("file=");
    if (fileAt == std::string_view::npos) {
        Fail(1, "the price file is not named");
    }
    TStepsRun run;
    run.File = Unescaped(line.substr(fileAt + 5), 1);
    std::set<std::string> found;
    // The part before "file=" ends in ", ", so the last split part is empty and is skipped below.
    for (const std::string_view field : Split(line.substr(0, fileAt), ", ")) {
        if (field.empty()) {
            continue;
        }
        const std::size_t equals = field.find('=');
        if (equals == std::string_view::npos) {
            Fail(1, "'" + std::string(field) + "' is not of the form name=value");
        }
        const std::string name(field.substr(0, equals));
        const std::string_view value = field.substr(equals + 1);
        // Besides catching repeats, the set counts the fields for the completeness check.
        if (!found.insert(name).second) {
            Fail(1, "'" + name + "' is given twice");
        }
        if (name == "step") {
            run.Step = NumberIn<std::size_t>(value, 1, name);
        } else if (name == "horizon") {
            run.Horizon = NumberIn<std::size_t>(value, 1, name);
        } else if (name == "stop_loss") {
            run.Settings.StopLossPips = NumberIn<std::int32_t>(value, 1, name);
        } else if (name == "take_profit") {
            run.Settings.TakeProfitPips = NumberIn<std::int32_t>(value, 1, name);
        } else if (name == "decimals") {
            run.Settings.Decimals = NumberIn<std::int32_t>(value, 1, name);
        } else if (name == "seed") {
            run.Seed = NumberIn<std::uint64_t>(value, 1, name);
        } else if (name == "steps") {
            run.TotalSteps = NumberIn<std::size_t>(value, 1, name);
        } else if (name == "prices") {
            run.Prices = NumberIn<std::size_t>(value, 1, name);
        } else if (name == "prices_hash") {
            run.PricesHash = HexIn(value, 1, name);
        } else if (name == "records_fnv1a64") {
            records = HexIn(value, 1, name);
        } else if (name == "shard") {
            // A shard is written as I/N, for example 2/5.
            const std::size_t slash = value.find('/');
            if (slash == std::string_view::npos) {
                Fail(1, "the shard '" + std::string(value) + "' is not of the form I/N");
            }
            run.Shard = NumberIn<std::size_t>(value.substr(0, slash), 1, name);
            run.Shards = NumberIn<std::size_t>(value.substr(slash + 1), 1, name);
        } else {
            Fail(1, "unknown field '" + name + "'");
        }
    }
    // An unknown name fails above, so eleven distinct names can only be the eleven of kRunFields.
    if (found.size() != std::size(kRunFields)) {
        Fail(1, "the test is not fully described (step, horizon, stop_loss, take_profit, decimals, seed, shard, steps, "
                "prices, prices_hash, records_fnv1a64)");
    }
    if (run.Settings.StopLossPips < 1 || run.Settings.TakeProfitPips < 1 || run.Settings.Decimals < 1 ||
        run.Settings.Decimals > rt::kMaxPipDecimals) {
        Fail(1, "the stop loss, take profit or decimals are out of range");
    }
    if (run.Step == 0 || run.Shards == 0 || run.Shard == 0 || run.Shard > run.Shards) {
        Fail(1, "the step or the shard is out of range");
    }
    // A step count that disagrees with the prices, step and horizon is refused, even when the
    // records match it.
    if (run.TotalSteps != StepCount(run.Prices, run.Step, run.Horizon)) {
        Fail(1, std::to_string(run.Prices) + " prices give " +
                    std::to_string(StepCount(run.Prices, run.Step, run.Horizon)) + " steps, not " +
                    std::to_string(run.TotalSteps));
    }
    return run;
}

std::int32_t SignalIn(std::string_view text, std::size_t line)
{
    // Only the upper-case names are accepted.
    if (text == "BUY") {
        return calc::kBuy;
    }
    if (text == "SELL") {
        return calc::kSell;
    }
    if (text == "NOTRADE") {
        return calc::kNoTrade;
    }
    Fail(line, "'" + std::string(text) + "' is not a signal");
}

// Pips as written: a decimal that is a whole number of half pips.
double PipsIn(std::string_view text, std::size_t line)
{
    // The text must be exactly what PipsText would write, so "1.50", "2.0" and "+2" fail even
    // though they are whole half pips. The bound rejects NaN, which the negation catches, and
    // infinities, and it keeps llround in range.
    const double pips = NumberIn<double>(text, line, "pips");
    if (!(std::fabs(pips) < 1e15) || PipsText(pips) != text) {
        Fail(line, "pips '" + std::string(text) + "' are no whole number of half pips, as a steps file writes them");
    }
    return pips;
}

// A trade as written, refused where it cannot be one of the test's: a won or lost trade ends
// exactly at its level, an open one short of both, and no trade has no pips.
TTradeResult TradeIn(std::int32_t signal, std::string_view outcome, std::string_view pips, std::size_t line,
                     TLevelDistances distances, const char* kind)
{
    TTradeResult trade;
    trade.Signal = signal;
    if (outcome == "win") {
        trade.Outcome = TOutcome::Win;
    } else if (outcome == "loss") {
        trade.Outcome = TOutcome::Loss;
    } else if (outcome == "open") {
        trade.Outcome = TOutcome::Open;
    } else if (!outcome.empty()) {
        Fail(line, "'" + std::string(outcome) + "' is not an outcome");
    }
    // The signal is NOTRADE exactly when the outcome field is empty.
    if ((signal == calc::kNoTrade) != (trade.Outcome == TOutcome::NoTrade)) {
        Fail(line, "a trade's signal and outcome disagree");
    }
    trade.Pips = PipsIn(pips, line);
    // The distances are halved to compare with pips: a take-profit distance of 31 gives 15.5.
    const double takeProfit = static_cast<double>(distances.TakeProfit) / 2;
    const double stopLoss = -static_cast<double>(distances.StopLoss) / 2;
    // Won and lost trades must sit exactly on their level. An open trade needs whole pips strictly
    // between the two levels, and no trade needs 0.
    const bool right = trade.Outcome == TOutcome::Win    ? trade.Pips == takeProfit
                       : trade.Outcome == TOutcome::Loss ? trade.Pips == stopLoss
                       : trade.Outcome == TOutcome::Open
                           ? trade.Pips > stopLoss && trade.Pips < takeProfit && trade.Pips == std::floor(trade.Pips)
                           : trade.Pips == 0;
    if (!right) {
        Fail(line, std::string("the ") + kind + " trade's " + std::string(pips) + " pips cannot be those of " +
                       (trade.Outcome == TOutcome::Win    ? "a won trade (its take profit is " + PipsText(takeProfit)
                        : trade.Outcome == TOutcome::Loss ? "a lost trade (its stop loss is " + PipsText(stopLoss)
                        : trade.Outcome == TOutcome::Open
                            ? "an open trade (whole pips between " + PipsText(stopLoss) + " and " + PipsText(takeProfit)
                            : "no trade (0") +
                       ")");
    }
    return trade;
}

}  // namespace

std::string PipsText(double pips)
{
    // Pips are rounded to the nearest half. For example, -2.5 gives halves -5, which is written
    // -2.5; 0.2 gives 0, written 0; and -0.25 rounds away from zero to halves -1, written -0.5.
    const long long halves = std::llround(2 * pips);
    const unsigned long long whole = static_cast<unsigned long long>(halves < 0 ? -halves : halves) / 2;
    return (halves < 0 ? "-" : "") + std::to_string(whole) + (halves % 2 != 0 ? ".5" : "");
}

std::uint64_t PricesHash(const std::vector<double>& prices)
{
    // The bytes of each price are taken by shifting, low byte first, so the hash does not depend
    // on the machine's byte order. Prices equal in value but different in bits, such as 0.0 and
    // -0.0, hash differently.
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (const double price : prices) {
        std::uint64_t bits = 0;
        std::memcpy(&bits, &price, sizeof bits);
        for (int byte = 0; byte < 8; ++byte) {
            hash = (hash ^ ((bits >> (8 * byte)) & 0xff)) * 0x100000001b3ull;
        }
    }
    return hash;
}

TStepsRun StepsRunOf(const std::string& file, const TBacktestOptions& options, const std::vector<double>& prices)
{
    TStepsRun run;
    run.File = file;
    run.Step = options.Step;
    run.Horizon = options.Horizon;
    run.Settings = options.Settings;
    run.Seed = options.Seed;
    run.Shard = options.Shard;
    run.Shards = options.Shards;
    // This is the same count that RunIn checks against when the file is read back.
    run.TotalSteps = StepCount(prices.size(), options.Step, options.Horizon);
    run.Prices = prices.size();
    run.PricesHash = PricesHash(prices);
    return run;
}

TBacktestOptions OptionsOf(const TStepsRun& run)
{
    TBacktestOptions options;
    options.Settings = run.Settings;
    options.Step = run.Step;
    options.Horizon = run.Horizon;
    options.Seed = run.Seed;
    options.Shard = run.Shard;
    options.Shards = run.Shards;
    return options;
}

void WriteStepsFile(std::ostream& out, const TStepsRun& run, const std::vector<TStepResult>& steps)
{
    // The records are built first because their checksum has to be written on the first line,
    // ahead of them.
    std::string records;
    for (const TStepResult& step : steps) {
        // Prices are written with the settings' decimals.
        records += std::to_string(step.Bar) + ',' + rt::FormatFixed(step.Price, run.Settings.Decimals);
        for (const TTradeResult* trade : {&step.Short, &step.Long, &step.CoinFlip}) {
            records += std::string(",") + calc::SignalName(trade->Signal) + ',' + OutcomeName(trade->Outcome) + ',' +
                       PipsText(trade->Pips);
        }
        records += std::string(",") + OutcomeName(step.AlwaysBuy.Outcome) + ',' + PipsText(step.AlwaysBuy.Pips) + '\n';
    }
    // The file name goes last and is escaped, matching RunIn, which reads everything after "file="
    // as the name.
    out << kRunPrefix << "step=" << run.Step << ", horizon=" << run.Horizon
        << ", stop_loss=" << run.Settings.StopLossPips << ", take_profit=" << run.Settings.TakeProfitPips
        << ", decimals=" << run.Settings.Decimals << ", seed=" << run.Seed << ", shard=" << run.Shard << '/'
        << run.Shards << ", steps=" << run.TotalSteps << ", prices=" << run.Prices
        << ", prices_hash=" << Hex(run.PricesHash) << ", records_fnv1a64=" << Hex(Fnv1a(records))
        << ", file=" << Escaped(run.File) << '\n'
        << kHeader << '\n'
        << records;
}

TStepsFile ReadStepsFile(const std::string& text)
{
    std::vector<std::string_view> lines = Split(text, "\n");
    // The newline that ends the last record leaves an empty last part, which is dropped here. An
    // empty text therefore ends up with no lines.
    if (!lines.empty() && lines.back().empty()) {
        lines.pop_back();
    }
    if (lines.empty()) {
        throw rt::Exception("the file is empty");
    }
    TStepsFile file;
    std::uint64_t records = 0;
    file.Run = RunIn(lines.front(), records);
    if (lines.size() < 2 || lines[1] != kHeader) {
        Fail(2, "the column names are not those of a steps file");
    }
    const std::size_t first = ShardStart(file.Run.TotalSteps, file.Run.Shard, file.Run.Shards);
    // The difference between the starts of this shard and the next is taken as this shard's share
    // of the steps.
    const std::size_t count = ShardStart(file.Run.TotalSteps, file.Run.Shard + 1, file.Run.Shards) - first;
    // The records are the lines after the first two, so a file cut short or with extra lines fails
    // here.
    if (lines.size() - 2 != count) {
        throw rt::Exception("the file holds " + std::to_string(lines.size() - 2) + " steps; shard " +
                            std::to_string(file.Run.Shard) + "/" + std::to_string(file.Run.Shards) + " of " +
                            std::to_string(file.Run.TotalSteps) + " steps has " + std::to_string(count) +
                            " (an unfinished or cut file?)");
    }
    const TLevelDistances shortTerm = LevelDistancesOf(file.Run.Settings, 1);
    const TLevelDistances longTerm = LevelDistancesOf(file.Run.Settings, calc::kLongTermLevelFactor);
    // Feeding each line followed by "\n" reproduces Fnv1a(records) from WriteStepsFile, where
    // every record ends in a newline.
    std::uint64_t checksum = Fnv1a("");
    for (std::size_t k = 0; k < count; ++k) {
        const std::size_t line = k + 3;
        checksum = Fnv1a("\n", Fnv1a(lines[k + 2], checksum));
        const std::vector<std::string_view> f = Split(lines[k + 2], ",");
        if (f.size() != kStepFields) {
            Fail(line, std::to_string(f.size()) + " fields; a step has " + std::to_string(kStepFields));
        }
        TStepResult step;
        step.Bar = NumberIn<std::size_t>(f[0], line, "bar");
        // Each bar must be kFirstStepBar plus the step's index in the whole test times Step. For
        // example, the third record of a shard starting at index 100, with step 4, must be bar
        // kFirstStepBar + 408. The message numbers steps from 1.
        if (step.Bar != kFirstStepBar + (first + k) * file.Run.Step) {
            Fail(line, "bar " + std::string(f[0]) + " is not the test's step " + std::to_string(first + k + 1));
        }
        step.Price = NumberIn<double>(f[1], line, "price");
        step.Short = TradeIn(SignalIn(f[2], line), f[3], f[4], line, shortTerm, "short-term");
        // The long-term trade is checked against levels scaled by kLongTermLevelFactor, while the
        // coin flip and always-buy use the short-term levels.
        step.Long = TradeIn(SignalIn(f[5], line), f[6], f[7], line, longTerm, "long-term");
        step.CoinFlip = TradeIn(SignalIn(f[8], line), f[9], f[10], line, shortTerm, "coin flip's");
        // Always-buy has no signal column and is read as BUY, so its outcome field cannot be
        // empty.
        step.AlwaysBuy = TradeIn(calc::kBuy, f[11], f[12], line, shortTerm, "always-buy");
        if (step.CoinFlip.Signal == calc::kNoTrade) {
            Fail(line, "the coin flip always trades");
        }
        file.Steps.push_back(step);
    }
    // The checksum is compared only after every record has parsed, so a malformed record is
    // reported with its line first.
    if (checksum != records) {
        throw rt::Exception("shard " + std::to_string(file.Run.Shard) + "/" + std::to_string(file.Run.Shards) +
                            ": its records do not match the checksum of its first line (records_fnv1a64): a record "
                            "was changed after the file was written");
    }
    return file;
}

TStepsFile MergeStepsFiles(const std::vector<TStepsFile>& shards, const std::vector<std::string>& names)
{
    if (shards.empty()) {
        throw rt::Exception("no steps file to merge");
    }
    const TStepsRun& first = shards.front().Run;
    // Every shard must be given: a count far beyond the files is named, not listed shard by shard.
    if (first.Shards > shards.size() + kMissingShardsListed) {
        throw rt::Exception(std::to_string(shards.size()) + (shards.size() == 1 ? " file is" : " files are") +
                            " given for a test in " + std::to_string(first.Shards) + " shards: shards are missing");
    }
    // shards.size() marks a shard that no file has filled.
    std::vector<std::size_t> order(first.Shards, shards.size());  // the file given for each shard
    for (std::size_t i = 0; i < shards.size(); ++i) {
        TStepsRun run = shards[i].Run;
        const std::size_t shard = run.Shard;
        // Shard is copied from the first file so that the comparison below covers every other
        // field. Shards is compared first to give a clearer message.
        run.Shard = first.Shard;
        if (run.Shards != first.Shards) {
            throw rt::Exception(names[i] + " is a shard of " + std::to_string(run.Shards) + ", " + names.front() +
                                " of " + std::to_string(first.Shards) + ": they come from different splits");
        }
        if (!(run == first)) {
            throw rt::Exception(
                names[i] + " and " + names.front() +
                " come from different tests (price file or its prices, step, horizon, levels, decimals or seed)");
        }
        // This index is within order for files read by ReadStepsFile, since RunIn keeps Shard
        // between 1 and Shards, and Shards has just been checked equal to the first file's.
        if (order[shard - 1] != shards.size()) {
            throw rt::Exception("shard " + std::to_string(shard) + "/" + std::to_string(first.Shards) +
                                " is given twice: " + names[order[shard - 1]] + " and " + names[i]);
        }
        order[shard - 1] = i;
    }
    TStepsFile whole;
    whole.Run = first;
    // The merged file is 1 of 1, so it compares and reads as a whole test.
    whole.Run.Shard = 1;
    whole.Run.Shards = 1;
    std::string missing;
    // Steps are appended in shard order, whatever order the files came in, so the whole file's
    // bars ascend.
    for (std::size_t shard = 0; shard < order.size(); ++shard) {
        if (order[shard] == shards.size()) {
            // Missing shards are gathered into one message, for example "2/5, 4/5".
            missing += (missing.empty() ? "" : ", ") + std::to_string(shard + 1) + "/" + std::to_string(first.Shards);
            continue;
        }
        const std::vector<TStepResult>& steps = shards[order[shard]].Steps;
        whole.Steps.insert(whole.Steps.end(), steps.begin(), steps.end());
    }
    if (!missing.empty()) {
        throw rt::Exception("shard " + missing + " of the test is missing");
    }
    return whole;
}

}  // namespace backtest
