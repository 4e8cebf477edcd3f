#pragma once

#include "runtime/Exceptions.h"
#include "runtime/Exp.h"

#include <cmath>

// Floating-point operations whose faults become the program's errors instead of infinities or NaNs.
namespace rt {

// EInvalidOp when `invalid`, EOverflow otherwise. Out of line, so that a check costs the hot
// code one predictable test.
[[noreturn]] void RaiseMathFault(bool invalid);

// A finite value passes; a NaN raises EInvalidOp, an infinity EOverflow.
inline double CheckFinite(double x)
{
    if (!std::isfinite(x)) [[unlikely]] {
        RaiseMathFault(std::isnan(x));
    }
    return x;
}

inline double CheckedDiv(double numerator, double denominator)
{
    if (denominator == 0.0) {
        throw EZeroDivide();
    }
    return CheckFinite(numerator / denominator);
}

// The largest argument whose exponent is finite: the double just below ln(DBL_MAX) = 709.78...
inline constexpr double kMaxExpArgument = 0x1.62e42fefa39efp+9;

// One test on the argument, before the call: above the limit the exponent overflows (EOverflow);
// a NaN fails the test as well (EInvalidOp).
inline double CheckedExp(double x)
{
    if (!(x <= kMaxExpArgument)) [[unlikely]] {
        RaiseMathFault(std::isnan(x));
    }
    return Exp(x);
}

inline double CheckedLn(double x)
{
    if (x == 0.0) {
        throw EZeroDivide();
    }
    if (x < 0.0 || std::isnan(x)) {
        throw EInvalidOp();
    }
    if (std::isinf(x)) {
        throw EOverflow();
    }
    return std::log(x);
}

inline double CheckedSqrt(double x)
{
    if (x < 0.0 || std::isnan(x)) {
        throw EInvalidOp();
    }
    if (std::isinf(x)) {
        throw EOverflow();
    }
    return std::sqrt(x);
}

}  // namespace rt
