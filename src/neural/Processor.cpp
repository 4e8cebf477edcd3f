/*
 * Reports whether the running processor has AVX2, asking the CPU only once per process through a
 * function-local static, and picks or checks the teaching pass from that answer.
 */
#include "neural/Processor.h"

namespace neural {

#if defined(__x86_64__)
bool ProcessorHasAvx2()
{
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#else
bool ProcessorHasAvx2() { return false; }
#endif

TProcessor BestProcessor() { return ProcessorHasAvx2() ? TProcessor::Avx2 : TProcessor::TwoLanes; }

bool RunsAvx2(TProcessor processor) { return processor == TProcessor::Avx2 && ProcessorHasAvx2(); }

}  // namespace neural
