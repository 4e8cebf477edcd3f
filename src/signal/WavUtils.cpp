/*
 * Multi-level Daubechies wavelet transform. Decompose applies DecomposeStep `levels` times, each
 * time splitting the current approximation into a half-length approximation and a detail vector.
 * Reconstruct goes back from the deepest level with ReconstructStep. It uses the stored lengths to
 * drop the padding sample that each odd-length input gained. Decompose stores h.size() / 2 as
 * Order, which Reconstruct passes back to DaubechiesFilter to get the same filter. Smooth zeroes
 * every detail in place and reconstructs.
 */
#include "signal/WavUtils.h"

#include "runtime/Exceptions.h"

#include <algorithm>

namespace WavUtils {

namespace {
const char* const kBadOrder = "Недопустимый порядок вейвлета";
const char* const kSignalTooShort = "Длина сигнала не может быть меньше длины фильтра";
const char* const kLengthMismatch = "Длина восстановленного сигнала не соответствует исходному";
}  // namespace

// Returns a reference into the shared filter table; orders outside 1..10 throw.
const std::vector<double>& DaubechiesFilter(std::int32_t order)
{
    if (order < 1 || order > 10) {
        throw rt::Exception(kBadOrder);
    }
    return DaubechiesFilters()[static_cast<std::size_t>(order - 1)];
}

void DecomposeStep(const TVector& x, const std::vector<double>& h, TVector& a, TVector& d)
{
    const std::size_t n = x.size();
    const std::size_t length = h.size();
    // An odd signal is padded by one sample. For example, n = 5 gives m = 6 with e[5] = (x[4] +
    // x[0]) / 2.
    const std::size_t m = n % 2 == 0 ? n : n + 1;
    if (m < length) {
        throw rt::Exception(kSignalTooShort);
    }
    // The signal padded to even length m (odd: the mean of its last and first value), continued
    // periodically by its first L - 2 values.
    std::vector<double> e(m + length - 2);
    // e's size m + L - 2 fits the last window: it starts at m - 2 and ends at index m + L - 3.
    std::copy(x.values().begin(), x.values().end(), e.begin());
    if (n % 2 != 0) {
        e[n] = (x[n - 1] + x[0]) / 2;
    }
    for (std::size_t j = 0; j + 2 < length; ++j) {
        e[m + j] = x[j];
    }
    // High-pass filter made from the low-pass one by reversing it and flipping every other sign.
    // For L = 4 this gives g = {h3, -h2, h1, -h0}.
    std::vector<double> g(length);
    for (std::size_t k = 0; k < length; ++k) {
        g[k] = (k % 2 == 0 ? 1.0 : -1.0) * h[length - 1 - k];
    }
    TVector approx(m / 2);
    TVector detail(m / 2);
    // Windows start at 2i, so each output takes every second position, giving m / 2 coefficients
    // of each kind.
    for (std::size_t i = 0; i < m / 2; ++i) {
        double sa = 0;
        double sd = 0;
        for (std::size_t k = 0; k < length; ++k) {
            sa += h[k] * e[2 * i + k];
            sd += g[k] * e[2 * i + k];
        }
        approx[i] = sa;
        detail[i] = sd;
    }
    // a and d are assigned only at the end, and a too-short signal throws before this point, so a
    // throw leaves them untouched.
    a = approx;
    d = detail;
}

// Places v at offset w in a vector of length n + w and copies its last w entries to the front as a
// periodic wrap. For n = 4 and w = 1 the result is {v3, v0, v1, v2, v3}.
TVector ExtendPeriodic(const TVector& v, std::size_t n, std::size_t w)
{
    TVector result(n + w);
    for (std::size_t i = 0; i < v.size() && w + i < n + w; ++i) {
        result[w + i] = v[i];
    }
    for (std::size_t i = 0; i < w; ++i) {
        result[i] = result[n + i];
    }
    return result;
}

TVector ReconstructStep(const std::vector<double>& h, const TVector& a, const TVector& d, bool dropLast)
{
    const std::size_t length = h.size();
    // Each output sample uses w + 1 = L / 2 taps. For L = 4, w = 1.
    const std::size_t w = length / 2 - 1;
    const std::size_t n = std::max(a.size(), d.size());
    const TVector extA = ExtendPeriodic(a, n, w);
    const TVector extD = ExtendPeriodic(d, n, w);
    TVector y(2 * n);
    for (std::size_t i = 0; i < n; ++i) {
        double even = 0;
        double odd = 0;
        for (std::size_t j = 0; j <= w; ++j) {
            // Even outputs take one set of alternating taps and odd outputs the other, giving a
            // signal twice as long as the inputs.
            even += extA[i + j] * h[length - 2 - 2 * j] + extD[i + j] * h[2 * j + 1];
            odd += extA[i + j] * h[length - 1 - 2 * j] - extD[i + j] * h[2 * j];
        }
        y[2 * i] = even;
        y[2 * i + 1] = odd;
    }
    // dropLast removes the sample that DecomposeStep added for an odd input.
    if (dropLast && !y.empty()) {
        y.pop_back();
    }
    return y;
}

TDecomposition Decompose(const TVector& signal, std::int32_t order, std::int32_t levels)
{
    const std::vector<double>& h = DaubechiesFilter(order);
    TDecomposition result;
    result.Order = static_cast<std::int32_t>(h.size() / 2);
    result.SignalLength = static_cast<std::int32_t>(signal.size());
    result.Approximation = signal;
    // A negative level count gives no levels, so the approximation stays the whole signal.
    result.Details.assign(static_cast<std::size_t>(std::max(levels, 0)), TVector());
    for (std::size_t k = 0; k < result.Details.size(); ++k) {
        TVector a;
        TVector d;
        DecomposeStep(result.Approximation, h, a, d);
        result.Approximation = a;
        result.Details[k] = d;
    }
    return result;
}

TVector Reconstruct(const TDecomposition& decomposition)
{
    const std::vector<double>& h = DaubechiesFilter(decomposition.Order);
    TVector y = decomposition.Approximation;
    for (std::size_t k = decomposition.Details.size(); k-- > 0;) {
        // The input to level k had the length of Details[k - 1], or the original length at k = 0.
        // For a signal of 11: level 0 gives 6, level 1 gives 3. Going back, 3 becomes 6 with no
        // drop, then 6 becomes 12 and the last sample is dropped, giving 11.
        const bool inputWasOdd =
            k > 0 ? decomposition.Details[k - 1].size() % 2 != 0 : decomposition.SignalLength % 2 != 0;
        y = ReconstructStep(h, y, decomposition.Details[k], inputWasOdd);
    }
    // Guards against a decomposition whose stored lengths do not match its vectors.
    if (static_cast<std::int64_t>(y.size()) != decomposition.SignalLength) {
        throw rt::Exception(kLengthMismatch);
    }
    // With no levels y is the approximation itself; hand back a vector of our own.
    return decomposition.Details.empty() ? y.Clone() : y;
}

TVector Smooth(TDecomposition& decomposition)
{
    // The caller's decomposition is changed; its details stay zero afterwards.
    for (auto& detail : decomposition.Details) {
        std::fill(detail.values().begin(), detail.values().end(), 0.0);
    }
    return Reconstruct(decomposition);
}

}  // namespace WavUtils
