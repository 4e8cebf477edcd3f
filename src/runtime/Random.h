#pragma once

#include <cstdint>
#include <functional>

// The uniform random source, one per thread (the program's windows all use the main thread's).
// Randomize() reseeds it from the seed source, which is the clock unless a test or a computation
// installs a fixed one for its thread.
namespace rt::Random {

// xoshiro256** seeded through splitmix64: small, fast and statistically sound.
struct TGenerator {
    std::uint64_t s[4] = {1, 2, 3, 4};
    void Seed(std::uint64_t seed);
    std::uint64_t Next();
};

// A generator and a seed source of their own, for a computation that must draw as if it ran alone
// while others share its thread (networks taught side by side).
struct TSource {
    TGenerator Generator;
    std::function<std::uint64_t()> SeedSource;  // empty: the clock
};

// While it lives, this thread's draws, reseeds and seed-source calls use `source` instead of the
// thread's own.
class TDrawFrom {
public:
    explicit TDrawFrom(TSource& source);
    ~TDrawFrom();
    TDrawFrom(const TDrawFrom&) = delete;
    TDrawFrom& operator=(const TDrawFrom&) = delete;

private:
    TSource* previous_;
};

void Randomize();
void Seed(std::uint64_t seed);

// Uniform in [0, 1).
double NextDouble();
// Uniform whole number in [0, range); 0 when range <= 0.
std::int32_t NextInt(std::int32_t range);

// Replaces the clock as the source of Randomize's seeds on this thread, and returns the source it
// replaces (empty for the clock); an empty function restores the clock.
std::function<std::uint64_t()> SetSeedSource(std::function<std::uint64_t()> source);
// A copy of this thread's seed source (empty for the clock).
std::function<std::uint64_t()> SeedSourceOfThisThread();

}  // namespace rt::Random
