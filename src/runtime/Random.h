#pragma once

#include <cstdint>
#include <functional>

// The uniform random source, one per thread (the program's windows all use the main thread's).
// Randomize() reseeds it from the seed source, which is the clock unless a test or a computation
// installs a fixed one for its thread.
namespace rt::Random {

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
