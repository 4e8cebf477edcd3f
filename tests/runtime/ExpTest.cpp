#include "runtime/Exp.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <random>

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
    std::mt19937_64 random(11);
    const double ln2 = std::log(2.0);
    struct Range {
        double from, to;
    };
    // The second range holds every sum a network sees in practice; the last reaches the limits.
    for (const Range r : {Range{-1e-3, 1e-3}, Range{-40, 40}, Range{-700, 700}}) {
        std::uniform_real_distribution<double> uniform(r.from, r.to);
        double worst = 0;
        int differ = 0;
        constexpr int kSamples = 200000;
        for (int i = 0; i < kSamples; ++i) {
            const double x = uniform(random);
            const double got = rt::Exp(x);
            worst = std::max(worst, UlpError(x, got));
            differ += got != std::exp(x);
        }
        EXPECT_LT(worst, 0.52) << r.from << " to " << r.to;
        EXPECT_LT(differ, kSamples / 200) << "the library's exp rounds the same nearly always";
    }
    // Each table entry on its own: x = i ln2/128 leaves a rest of about 0.
    for (int k = -1000; k <= 1000; ++k) {
        const double x = k * ln2 / 128;
        EXPECT_LT(UlpError(x, rt::Exp(x)), 0.52) << "k = " << k;
    }
}

TEST(Exp, BeyondTheTableTheLibraryAnswers)
{
    for (double x : {0.0, -0.0, 700.0, -700.0, 700.5, -700.5, 709.78, 710.0, -745.0, -746.0, kInf, -kInf}) {
        EXPECT_EQ(rt::Exp(x), std::exp(x)) << x;
    }
    EXPECT_EQ(rt::Exp(0.0), 1.0);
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

}  // namespace
