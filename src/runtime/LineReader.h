#pragma once

#include "runtime/Exceptions.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>

namespace rt {

// Where the bytes come from: returns how many it put into `buffer`, 0 at the end.
class TByteSource {
public:
    virtual ~TByteSource() = default;
    virtual std::size_t Read(char* buffer, std::size_t size) = 0;
};

// The bytes of a text already in memory.
class TTextSource final : public TByteSource {
public:
    explicit TTextSource(std::string_view text) : text_(text) {}
    std::size_t Read(char* buffer, std::size_t size) override;

private:
    std::string_view text_;
};

// Bytes that cannot be text for a reader that takes text only: a NUL byte, or a line longer than
// it takes.
class ENotText : public Exception {
public:
    ENotText() : Exception("not text") {}
};

struct TLineReaderLimits {
    std::size_t FirstRead = std::size_t{16} << 10;   // while the data goes on, reads grow fourfold
    std::size_t LongestLine = std::size_t{1} << 20;  // and up to this; a line that fills it is ENotText
    // A NUL byte is ENotText, and a UTF-8 byte-order mark before the first line is skipped.
    bool TextOnly = false;
};

// Lines ended by CR LF, LF or a lone CR, read through one buffer that grows while the data goes
// on, so a small text costs little; a last line without an ending counts, a last ending starts no
// empty line. A line stays valid until the next call.
class TLineReader {
public:
    explicit TLineReader(TByteSource& source, const TLineReaderLimits& limits = {});

    bool Next(std::string_view& line)
    {
        for (;;) {
            if (skipLf_) {
                if (pos_ < end_) {
                    skipLf_ = false;
                    pos_ += buffer_[pos_] == '\n' ? 1 : 0;
                } else if (eof_) {
                    skipLf_ = false;
                } else {
                    Refill();
                    continue;
                }
            }
            const std::size_t stop = std::min(Find('\n', nextLf_), Find('\r', nextCr_));
            if (stop < end_) {
                line = std::string_view(buffer_.get() + pos_, stop - pos_);
                pos_ = stop + 1;
                skipLf_ = buffer_[stop] == '\r';
                return true;
            }
            if (eof_) {
                if (pos_ == end_) {
                    return false;
                }
                line = std::string_view(buffer_.get() + pos_, end_ - pos_);
                pos_ = end_;
                return true;
            }
            Refill();
        }
    }

private:
    static constexpr std::size_t kUnknown = static_cast<std::size_t>(-1);

    // Remembers where the next `c` is (or that there is none before the end of the data), so each
    // byte of a chunk is searched once even when the other line end is the one in use.
    std::size_t Find(char c, std::size_t& cached)
    {
        if (cached == kUnknown || cached < pos_) {
            const void* hit = std::memchr(buffer_.get() + pos_, c, end_ - pos_);
            cached = hit != nullptr ? static_cast<std::size_t>(static_cast<const char*>(hit) - buffer_.get()) : end_;
        }
        return cached;
    }

    void Refill();

    TByteSource& source_;
    TLineReaderLimits limits_;
    std::size_t capacity_;
    std::unique_ptr<char[]> buffer_;
    bool filled_ = false;  // the last read filled the buffer: the data is longer than it
    std::size_t pos_ = 0;
    std::size_t end_ = 0;
    std::size_t nextLf_ = kUnknown;
    std::size_t nextCr_ = kUnknown;
    bool skipLf_ = false;
    bool eof_ = false;
    bool first_ = true;
};

}  // namespace rt
