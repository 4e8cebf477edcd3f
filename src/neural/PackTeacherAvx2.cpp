#include "neural/PackPass.h"

namespace neural::packs {

#if defined(__x86_64__)
// Built for AVX2 as the lane pass is, and for the same reasons flattened and without fused
// multiply-add.
[[gnu::target("avx2"), gnu::flatten]] void PackEpochAvx2(TPackTeacher::TPack& p)
{
    PackEpoch<TWide<rt::Lanes4, 2>, TPackShape>(p);
}
#else
void PackEpochAvx2(TPackTeacher::TPack& p) { PackEpochSse2(p); }
#endif

}  // namespace neural::packs
