#pragma once

#include <cstdint>
#include <functional>

// Uniform random numbers. Every computation draws from a source of its own, handed to it, so that
// computations running side by side (the steps of a walk-forward test, networks taught in a pack)
// never share a generator, and a fixed seed repeats a result whatever else runs.
namespace rt::Random {

// xoshiro256** seeded through splitmix64: small, fast and statistically sound.
struct TGenerator {
    std::uint64_t s[4] = {1, 2, 3, 4};
    void Seed(std::uint64_t seed);
    std::uint64_t Next();
};

// Where a source's reseeds come from; empty: the clock.
using TSeedSource = std::function<std::uint64_t()>;

// A seed source that gives `seed` every time.
TSeedSource FixedSeed(std::uint64_t seed);

// A generator and the seeds its Randomize takes.
struct TSource {
    TGenerator Generator;
    TSeedSource SeedSource;

    // Reseeds from the seed source (the clock when there is none).
    void Randomize();
    void Seed(std::uint64_t seed) { Generator.Seed(seed); }
    // Uniform in [0, 1).
    double NextDouble();
    // Uniform whole number in [0, range); 0 when range <= 0.
    std::int32_t NextInt(std::int32_t range);
};

}  // namespace rt::Random
