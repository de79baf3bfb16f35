#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The instruction sets the vector code (the network kernels, the game's frame
// in lanes) is compiled for, through Highway's dynamic dispatch. The best
// one this processor runs is chosen when a kernel is first fetched; every
// target gives the same results to the bit, only faster or slower.
namespace neat {

// Highway's bit of one target (HWY_AVX3, HWY_AVX2, HWY_SSE4, HWY_NEON,
// HWY_SVE, HWY_SCALAR, ...).
using VectorTarget = std::int64_t;

// The targets compiled in that this processor runs, best first; the last is
// the compiler's baseline, which every processor of the architecture runs
// (SCALAR, one lane, on x86-64; NEON on aarch64).
std::vector<VectorTarget> runnableVectorTargets();

// The target kernels fetched now come from.
VectorTarget chosenVectorTarget();

// "AVX3" (AVX-512), "AVX2", "SSE4", "SCALAR", "SVE", "NEON", ...
std::string vectorTargetName(VectorTarget target);

// While it lives, kernels fetched come from `target` (one of
// runnableVectorTargets()), so that tests and benchmarks can try each;
// kernels fetched before keep theirs. Not for use while other threads fetch
// kernels.
class VectorTargetScope {
  public:
    explicit VectorTargetScope(VectorTarget target);
    ~VectorTargetScope();
    VectorTargetScope(const VectorTargetScope&) = delete;
    VectorTargetScope& operator=(const VectorTargetScope&) = delete;
};

}  // namespace neat
