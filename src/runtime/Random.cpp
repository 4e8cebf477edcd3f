/*
 * Holds the generator state and the draws built on it. Seed spreads one 64-bit seed over the four
 * state words with SplitMix, and Next advances the state. TSource turns the outputs into doubles
 * and bounded integers, reseeding from its seed source or from the clock.
 */
#include "runtime/Random.h"

#include <atomic>
#include <chrono>

namespace rt::Random {

namespace {

std::uint64_t SplitMix(std::uint64_t& x)
{
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

std::uint64_t Rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

std::uint64_t ClockSeed()
{
    // A clock may tick coarsely (Windows' can repeat a reading for milliseconds): the count of
    // reseeds makes two in the same tick differ all the same.
    static std::atomic<std::uint64_t> reseeds{0};
    const auto now = static_cast<std::uint64_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count());
    return now ^ (reseeds.fetch_add(1, std::memory_order_relaxed) * 0x9E3779B97F4A7C15ull);
}

}  // namespace

void TGenerator::Seed(std::uint64_t seed)
{
    for (auto& word : s) {
        word = SplitMix(seed);
    }
}

std::uint64_t TGenerator::Next()
{
    const std::uint64_t result = Rotl(s[1] * 5, 7) * 9;
    const std::uint64_t t = s[1] << 17;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = Rotl(s[3], 45);
    return result;
}

TSeedSource FixedSeed(std::uint64_t seed)
{
    return [seed] { return seed; };
}

void TSource::Randomize() { Generator.Seed(SeedSource ? SeedSource() : ClockSeed()); }

// The top 53 bits scaled by 2^-53 give evenly spaced doubles; the largest is (2^53 - 1) / 2^53,
// below 1.
double TSource::NextDouble() { return static_cast<double>(Generator.Next() >> 11) * 0x1.0p-53; }

std::int32_t TSource::NextInt(std::int32_t range)
{
    if (range <= 0) {
        return 0;
    }
    // The top 32 bits times range, shifted down 32, map onto [0, range) without a division: range
    // 10 with top bits 0x80000000 gives 5.
    return static_cast<std::int32_t>((Generator.Next() >> 32) * static_cast<std::uint64_t>(range) >> 32);
}

}  // namespace rt::Random
