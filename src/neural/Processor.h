#pragma once

namespace neural {

// The passes that teach the logistic networks: two lanes to a register, which every x86-64
// processor runs, or four to an AVX2 register. Both give the same numbers.
enum class TProcessor { TwoLanes, Avx2 };

// Whether this processor has AVX2.
bool ProcessorHasAvx2();
// AVX2 where this processor has it.
TProcessor BestProcessor();
// Whether teaching asked to use `processor` runs the AVX2 passes: only where the processor has them.
bool RunsAvx2(TProcessor processor);

}  // namespace neural
