#include "neat/network/vector_targets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "neat/network/evaluation_kernels.h"

namespace {

#if defined(__x86_64__)
bool cpuHas(const std::string& flag) {
    std::ifstream cpuinfo("/proc/cpuinfo");
    std::string word;
    while (cpuinfo >> word) {
        if (word == flag) {
            return true;
        }
    }
    return false;
}
#endif

// The equivalence tests try every target runnableVectorTargets() lists, so
// the list must hold every one this processor runs: last the one the
// compiler's baseline gives, which every processor of the architecture runs
// (one lane, SCALAR, on x86-64, whose baseline SSE2 Highway does not use;
// NEON on aarch64, SVE the other target there), and on x86-64 the
// instruction sets the processor reports.
TEST(VectorTargets, ListEveryTargetThisProcessorRunsEndingWithTheBaseline) {
    const std::vector<neat::VectorTarget> targets = neat::runnableVectorTargets();
    ASSERT_FALSE(targets.empty());
    std::vector<std::string> names;
    for (const neat::VectorTarget target : targets) {
        names.push_back(neat::vectorTargetName(target));
    }
    const auto listed = [&names](const std::string& name) {
        return std::find(names.begin(), names.end(), name) != names.end();
    };
#if defined(__x86_64__)
    EXPECT_EQ(names.back(), "SCALAR");
    EXPECT_TRUE(listed("SSE4"));
    EXPECT_EQ(listed("AVX2"), cpuHas("avx2"));
    EXPECT_EQ(listed("AVX3"),
              cpuHas("avx512f") && cpuHas("avx512vl") && cpuHas("avx512dq") && cpuHas("avx512bw"));
#elif defined(__aarch64__)
    EXPECT_EQ(names.back(), "NEON");
    EXPECT_TRUE(listed("NEON"));
#endif
    EXPECT_EQ(neat::chosenVectorTarget(), targets.front());
}

// A scope makes its target the one kernels come from, and the best one
// again once it ends.
TEST(VectorTargets, AScopeChoosesItsTargetUntilItEnds) {
    const std::vector<neat::VectorTarget> targets = neat::runnableVectorTargets();
    const int bestWidth = neat::nodeGroupWidth();
    for (const neat::VectorTarget target : targets) {
        {
            const neat::VectorTargetScope only(target);
            EXPECT_EQ(neat::chosenVectorTarget(), target);
            EXPECT_EQ(neat::runnableVectorTargets(), std::vector<neat::VectorTarget>{target});
            if (target == targets.back()) {
                EXPECT_EQ(neat::nodeGroupWidth(), 2);
            }
        }
        EXPECT_EQ(neat::runnableVectorTargets(), targets);
        EXPECT_EQ(neat::nodeGroupWidth(), bestWidth);
    }
}

}  // namespace
