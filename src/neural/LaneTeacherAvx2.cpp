#include "neural/LanePass.h"

namespace neural::lanes {

#if defined(__x86_64__)
// The same epoch built for AVX2, four lanes to a register. It adds no fused multiply-add, so the
// numbers are those of the SSE2 pass. Everything it calls is inlined into it (flatten): a call
// that passed lanes to code built for the default registers would pass them where that code
// does not look.
[[gnu::target("avx2"), gnu::flatten]] double TeachEpochLogisticAvx2(const TFlatLayout& layout, TFlatValues& values,
                                                                    TNeuralNetBP& net, const TVectorInt& order)
{
    return TeachEpochFlat<rt::Lanes4, true>(layout, values, net, order);
}
#else
double TeachEpochLogisticAvx2(const TFlatLayout& layout, TFlatValues& values, TNeuralNetBP& net,
                              const TVectorInt& order)
{
    return TeachEpochLogistic(layout, values, net, order);
}
#endif

}  // namespace neural::lanes
