#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

// What every fuzz target shares. A broken promise aborts, so the fuzzer keeps the input; an
// exception that is not one of the program's own escapes the target and aborts the same way.
namespace fuzz {

inline void Require(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "broken promise: %s\n", what);
        std::abort();
    }
}

inline void RequireFinite(double value, const char* what) { Require(std::isfinite(value), what); }

inline std::string_view TextOf(const std::uint8_t* data, std::size_t size)
{
    return {reinterpret_cast<const char*>(data), size};
}

// The input up to its first line feed answers the reader's question; the rest is the file.
struct TAnsweredFile {
    std::string Answer;
    bool Cancelled = true;
    std::string Body;
};

inline TAnsweredFile SplitAnswer(std::string_view text)
{
    TAnsweredFile result;
    const auto end = text.find('\n');
    if (end == std::string_view::npos) {
        result.Body = text;
        return result;
    }
    result.Answer = text.substr(0, end);
    // An empty first line stands for the Cancel button.
    result.Cancelled = result.Answer.empty();
    result.Body = text.substr(end + 1);
    return result;
}

}  // namespace fuzz
