#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// Doubles handled as one value: two lanes fill an SSE2 register, four an AVX register. Every
// operation works lane by lane with the same IEEE rounding as the scalar one, so neurons
// computed together give exactly the numbers they would one by one.
//
// Code built for AVX2 (a gnu::target function) must not pass lanes by value to code built for
// the default registers: the two look for them in different places, and GCC says so only in its
// -Wpsabi note, which the build turns off. So the helpers here are forced inline, such a function
// inlines all it calls (gnu::flatten), and reaches lanes only through a forced-inline function
// that takes pointers (clang refuses a direct call that passes them).
namespace rt {

using Lanes2 = double __attribute__((vector_size(2 * sizeof(double))));
using Lanes4 = double __attribute__((vector_size(4 * sizeof(double))));
using LaneBits2 = std::uint64_t __attribute__((vector_size(2 * sizeof(double))));
using LaneBits4 = std::uint64_t __attribute__((vector_size(4 * sizeof(double))));

// Flat copies pad their rows to this many lanes, so that every lane width divides them.
inline constexpr std::size_t kLanePadding = 4;

template <class V>
inline constexpr std::size_t kLanesIn = sizeof(V) / sizeof(double);

template <class V>
struct LaneBitsOf;
template <>
struct LaneBitsOf<Lanes2> {
    using Type = LaneBits2;
};
template <>
struct LaneBitsOf<Lanes4> {
    using Type = LaneBits4;
};
// The 64-bit integer lanes of the same width.
template <class V>
using BitsOf = typename LaneBitsOf<V>::Type;

template <class V>
[[gnu::always_inline]] inline V LoadLanes(const double* from)
{
    V v;
    std::memcpy(&v, from, sizeof v);
    return v;
}

template <class V>
[[gnu::always_inline]] inline void StoreLanes(double* to, V v)
{
    std::memcpy(to, &v, sizeof v);
}

// std::bit_cast, forced inline: an out-of-line copy would be built for the default registers.
template <class To, class From>
[[gnu::always_inline]] inline To BitCast(const From& from)
{
    return __builtin_bit_cast(To, from);
}

// Whether every lane of a comparison's result is true (a comparison with NaN never is).
template <class M>
[[gnu::always_inline]] inline bool AllLanes(M mask)
{
    auto all = mask[0];
    for (std::size_t l = 1; l < sizeof(M) / sizeof(all); ++l) {
        all &= mask[l];
    }
    return all != 0;
}

}  // namespace rt
