#include "runtime/Exp.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <vector>

namespace {

const double kInf = std::numeric_limits<double>::infinity();

// Distance from the exact value in units in the last place of the result.
double UlpError(double x, double got)
{
    const long double exact = std::exp(static_cast<long double>(x));
    const double nearest = static_cast<double>(exact);
    const double ulp = std::nextafter(nearest, kInf) - nearest;
    return static_cast<double>(std::fabs(static_cast<long double>(got) - exact) / ulp);
}

TEST(Exp, WithinHalfAnUlpAndAPolynomialsErrorOfTheExactValue)
{
    if (std::numeric_limits<long double>::digits <= std::numeric_limits<double>::digits) {
        GTEST_SKIP() << "no wider floating-point type to hold the exact value";
    }
    std::mt19937_64 random(11);
    const double ln2 = std::log(2.0);
    struct Range {
        double from, to;
    };
    // The second range holds every sum a network sees in practice; the last reaches the limits.
    for (const Range r : {Range{-1e-3, 1e-3}, Range{-40, 40}, Range{-700, 700}}) {
        std::uniform_real_distribution<double> uniform(r.from, r.to);
        double worst = 0;
        for (int i = 0; i < 200000; ++i) {
            const double x = uniform(random);
            worst = std::max(worst, UlpError(x, rt::Exp(x)));
        }
        EXPECT_LT(worst, 0.52) << r.from << " to " << r.to;
    }
    for (double x : {700.0, -700.0, 1e-300, -1e-20}) {
        EXPECT_LT(UlpError(x, rt::Exp(x)), 0.52) << x;
    }
    // Each table entry on its own: x = i ln2/128 leaves a rest of about 0.
    for (int k = -1000; k <= 1000; ++k) {
        const double x = k * ln2 / 128;
        EXPECT_LT(UlpError(x, rt::Exp(x)), 0.52) << "k = " << k;
    }
}

TEST(Exp, BeyondTheTableTheLibraryAnswers)
{
    // Overflow to infinity, results below the normal numbers, and what is no number at all.
    for (double x : {700.5, -700.5, 709.78, 710.0, -745.0, -746.0, kInf, -kInf}) {
        EXPECT_EQ(rt::Exp(x), std::exp(x)) << x;
    }
    EXPECT_EQ(rt::Exp(0.0), 1.0);
    EXPECT_EQ(rt::Exp(-0.0), 1.0);
    EXPECT_TRUE(std::isnan(rt::Exp(std::nan(""))));
}

// A lane gives what the scalar call gives, also when another lane leaves the table's range.
template <class V>
void ExpectLanesAsScalars(const std::vector<double>& values)
{
    constexpr std::size_t n = rt::kLanesIn<V>;
    for (std::size_t first = 0; first + n <= values.size(); ++first) {
        V x;
        for (std::size_t l = 0; l < n; ++l) {
            x[l] = values[first + l];
        }
        const V got = rt::Exp(x);
        for (std::size_t l = 0; l < n; ++l) {
            const double want = rt::Exp(values[first + l]);
            EXPECT_TRUE(got[l] == want || (std::isnan(got[l]) && std::isnan(want)))
                << n << " lanes, lane " << l << " of " << values[first + l];
        }
    }
}

TEST(Exp, LanesGiveTheScalarResults)
{
    std::vector<double> values{0.5, -3.25, 700.5, 12.0, -1e-9, std::nan(""), -800, 1.0, 2.0, 3.0};
    std::mt19937_64 random(5);
    std::uniform_real_distribution<double> uniform(-50, 50);
    for (int i = 0; i < 1000; ++i) {
        values.push_back(uniform(random));
    }
    ExpectLanesAsScalars<rt::Lanes2>(values);
    ExpectLanesAsScalars<rt::Lanes4>(values);
}

#if defined(__x86_64__)
[[gnu::always_inline]] inline void ExpOfFour(const double* x, double* result)
{
    rt::StoreLanes(result, rt::Exp(rt::LoadLanes<rt::Lanes4>(x)));
}

// Four lanes built for AVX2, as teaching builds them.
[[gnu::target("avx2"), gnu::flatten]] void ExpInAvx2(const std::vector<double>& x, std::vector<double>& result)
{
    for (std::size_t i = 0; i + 4 <= x.size(); i += 4) {
        ExpOfFour(x.data() + i, result.data() + i);
    }
}

TEST(Exp, LanesBuiltForAvx2GiveTheScalarResults)
{
    if (!__builtin_cpu_supports("avx2")) {
        GTEST_SKIP() << "this processor has no AVX2";
    }
    std::vector<double> values{0.5, -3.25, 700.5, 12.0, -1e-9, std::nan(""), -800, 1.0};
    std::mt19937_64 random(9);
    std::uniform_real_distribution<double> uniform(-700, 700);
    for (int i = 0; i < 4000; ++i) {
        values.push_back(uniform(random));
    }
    std::vector<double> result(values.size());
    ExpInAvx2(values, result);
    for (std::size_t i = 0; i < values.size(); ++i) {
        const double want = rt::Exp(values[i]);
        EXPECT_TRUE(result[i] == want || (std::isnan(result[i]) && std::isnan(want))) << values[i];
    }
}
#endif

}  // namespace
