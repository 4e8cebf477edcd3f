/*
 * Feeds TLineReader::Next, which calls Refill whenever no line end lies in the buffered bytes.
 * Refill moves the unfinished line to the buffer's start, grows the buffer while the data goes on,
 * and reads more. TTextSource hands out a text already in memory, in order.
 */
#include "runtime/LineReader.h"

namespace rt {

namespace {
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
}  // namespace

std::size_t TTextSource::Read(char* buffer, std::size_t size)
{
    const std::size_t n = std::min(size, text_.size());
    std::memcpy(buffer, text_.data(), n);
    text_.remove_prefix(n);
    return n;
}

TLineReader::TLineReader(TByteSource& source, const TLineReaderLimits& limits)
    : source_(source), limits_(limits),
      capacity_(std::max<std::size_t>(std::min(limits.FirstRead, limits.LongestLine), 1)),
      buffer_(std::make_unique_for_overwrite<char[]>(capacity_))
{
}

void TLineReader::Refill()
{
    const std::size_t kept = end_ - pos_;
    // The unfinished line already fills a buffer of the largest size, so no line end can fit.
    if (kept == capacity_ && capacity_ >= limits_.LongestLine) {
        throw ENotText();
    }
    if (capacity_ < limits_.LongestLine && (kept == capacity_ || filled_)) {
        // Growth is fourfold, capped at LongestLine: with the defaults, 16 KiB becomes 64 KiB,
        // then 256 KiB, then 1 MiB.
        capacity_ = capacity_ > limits_.LongestLine / 4 ? limits_.LongestLine : capacity_ * 4;
        auto larger = std::make_unique_for_overwrite<char[]>(capacity_);
        std::memcpy(larger.get(), buffer_.get() + pos_, kept);
        buffer_ = std::move(larger);
    } else {
        std::memmove(buffer_.get(), buffer_.get() + pos_, kept);
    }
    pos_ = 0;
    end_ = kept;
    const std::size_t got = source_.Read(buffer_.get() + end_, capacity_ - end_);
    filled_ = got == capacity_ - end_;
    if (got == 0) {
        eof_ = true;
    } else if (limits_.TextOnly && std::memchr(buffer_.get() + end_, '\0', got) != nullptr) {
        throw ENotText();
    }
    end_ += got;
    // The cached line-end positions are dropped because the bytes have moved.
    nextLf_ = kUnknown;
    nextCr_ = kUnknown;
    // The mark is looked for once the data holds it or cannot (a part of the mark ends no line).
    if (first_ && limits_.TextOnly) {
        const std::string_view data(buffer_.get(), end_);
        if (data.starts_with(kUtf8Bom)) {
            pos_ = kUtf8Bom.size();
            first_ = false;
        } else if (eof_ || !kUtf8Bom.starts_with(data)) {
            first_ = false;
        }
    }
}

}  // namespace rt
