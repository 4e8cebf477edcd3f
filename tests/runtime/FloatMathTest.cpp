/*
 * Checks the floating-point helpers that turn a result that is not finite into an exception.
 * Infinity becomes EOverflow, NaN becomes EInvalidOp, and a zero divisor gives EZeroDivide
 * whatever the dividend.
 */
#include "runtime/FloatMath.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(FloatMath, ExponentOverflowIsRaisedRightAboveTheLastFiniteResult)
{
    // kMaxExpArgument is the last argument whose exponential is finite; the very next double above
    // it already raises.
    EXPECT_TRUE(std::isfinite(rt::CheckedExp(rt::kMaxExpArgument)));
    EXPECT_EQ(rt::CheckedExp(-1000), 0.0) << "underflow to 0 is no fault";
    EXPECT_EQ(rt::CheckedExp(-kInf), 0.0);
    for (double x : {std::nextafter(rt::kMaxExpArgument, kInf), 710.0, 1000.0, kInf}) {
        try {
            rt::CheckedExp(x);
            ADD_FAILURE() << x;
        } catch (const rt::EOverflow& e) {
            EXPECT_EQ(e.Message(), "Floating point overflow");
        }
    }
    EXPECT_THROW(rt::CheckedExp(kNaN), rt::EInvalidOp);
}

TEST(FloatMath, QuotientsThatAreNotFiniteAreRaised)
{
    EXPECT_EQ(rt::CheckedDiv(1, 4), 0.25);
    EXPECT_EQ(rt::CheckedDiv(1, kInf), 0.0);
    EXPECT_THROW(rt::CheckedDiv(1, 0), rt::EZeroDivide);
    // 0/0 is reported as a zero divide, not as an invalid operation.
    EXPECT_THROW(rt::CheckedDiv(0, 0), rt::EZeroDivide);
    EXPECT_THROW(rt::CheckedDiv(1e308, 1e-10), rt::EOverflow);
    EXPECT_THROW(rt::CheckedDiv(kInf, 2), rt::EOverflow);
    // Infinity over infinity is NaN, so it raises the invalid operation rather than overflow.
    EXPECT_THROW(rt::CheckedDiv(kInf, kInf), rt::EInvalidOp);
    EXPECT_THROW(rt::CheckedDiv(kNaN, 2), rt::EInvalidOp);
    EXPECT_THROW(rt::CheckedSqrt(kInf), rt::EOverflow);
    EXPECT_THROW(rt::CheckFinite(-kInf), rt::EOverflow);
    EXPECT_THROW(rt::CheckFinite(kNaN), rt::EInvalidOp);
}

}  // namespace
