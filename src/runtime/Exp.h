#pragma once

#include "runtime/Lanes.h"

#include <cmath>
#include <cstdint>
#include <type_traits>

// The natural exponential, inline and in lanes, with the same result in a lane as from the scalar
// call. e^x = 2^(k/128) * e^r with |r| <= ln2/256: the power comes from a table
// (scale plus a relative rest), e^r - 1 from its Taylor polynomial to r^5, whose truncation
// (< 2^-60) stays far below half an ulp. Results are within one ulp of the exact value.
// Lanes and scalars agree only while no multiply and add are fused: the build says
// -ffp-contract=off for every file.
namespace rt {

namespace exp_detail {

inline constexpr int kExpTableBits = 7;
inline constexpr int kExpTableSize = 1 << kExpTableBits;
inline constexpr double kInvLn2N = 0x1.71547652b82fep+7;
inline constexpr double kLn2High = 0x1.62e42fef00000p-8;
inline constexpr double kLn2Low = 0x1.473de6af278edp-41;
// Adding it rounds to an integer held in the low bits of the mantissa.
inline constexpr double kShift = 0x1.8p52;
// Within this the result and 2^(k/128) are normal numbers; outside the library's exp answers.
inline constexpr double kKernelLimit = 700.0;

struct TExpEntry {
    double Rest;
    std::uint64_t ScaleBits;
};
extern const TExpEntry kExpTable[kExpTableSize];

[[gnu::always_inline]] inline double Rest(std::uint64_t k) { return kExpTable[k % kExpTableSize].Rest; }
[[gnu::always_inline]] inline std::uint64_t ScaleBits(std::uint64_t k)
{
    return kExpTable[k % kExpTableSize].ScaleBits;
}

template <class V>
[[gnu::always_inline]] inline V Rest(BitsOf<V> k)
{
    V r;
    for (std::size_t l = 0; l < kLanesIn<V>; ++l) {
        r[l] = Rest(k[l]);
    }
    return r;
}

template <class B>
[[gnu::always_inline]] inline B ScaleBits(B k)
{
    B r;
    for (std::size_t l = 0; l < sizeof(B) / sizeof(std::uint64_t); ++l) {
        r[l] = ScaleBits(k[l]);
    }
    return r;
}

// For |x| <= kKernelLimit. Real is double or a lane type, Bits its 64-bit integer twin.
template <class Real, class Bits>
[[gnu::always_inline]] inline Real Kernel(Real x)
{
    Real kd = x * kInvLn2N + kShift;
    const Bits k = BitCast<Bits>(kd);
    kd = kd - kShift;
    const Real r = x - kd * kLn2High - kd * kLn2Low;
    const Real r2 = r * r;
    Real rest;
    if constexpr (std::is_same_v<Real, double>) {
        rest = Rest(k);
    } else {
        rest = Rest<Real>(k);
    }
    rest = rest + r + r2 * (0.5 + r * (1.0 / 6)) + r2 * r2 * (1.0 / 24 + r * (1.0 / 120));
    const Real scale = BitCast<Real>(ScaleBits(k) + (k << (52 - kExpTableBits)));
    return scale + scale * rest;
}

}  // namespace exp_detail

inline double Exp(double x)
{
    if (!(std::fabs(x) <= exp_detail::kKernelLimit)) [[unlikely]] {
        return std::exp(x);
    }
    return exp_detail::Kernel<double, std::uint64_t>(x);
}

template <class V>
[[gnu::always_inline]] inline V Exp(V x)
{
    if (!AllLanes((x <= exp_detail::kKernelLimit) & (x >= -exp_detail::kKernelLimit))) [[unlikely]] {
        for (std::size_t l = 0; l < kLanesIn<V>; ++l) {
            x[l] = Exp(x[l]);
        }
        return x;
    }
    return exp_detail::Kernel<V, BitsOf<V>>(x);
}

}  // namespace rt
