#include "neat/network/vector_targets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "neat/network/evaluation_kernels.h"

namespace {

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

// The equivalence tests try every target runnableVectorTargets() lists, so
// the list must hold every one this processor runs: the portable one always,
// and on x86-64 the instruction sets the processor reports.
TEST(VectorTargets, ListEveryTargetThisProcessorRunsEndingWithThePortableOne) {
    const std::vector<neat::VectorTarget> targets = neat::runnableVectorTargets();
    ASSERT_FALSE(targets.empty());
    std::vector<std::string> names;
    for (const neat::VectorTarget target : targets) {
        names.push_back(neat::vectorTargetName(target));
    }
    // Highway's portable target: one lane (SCALAR) where the compiler's
    // baseline has no vectors it uses, as x86-64's SSE2, else 128-bit
    // vectors in plain C++ (EMU128).
    EXPECT_TRUE(names.back() == "SCALAR" || names.back() == "EMU128") << names.back();
    const auto listed = [&names](const std::string& name) {
        return std::find(names.begin(), names.end(), name) != names.end();
    };
#if defined(__x86_64__)
    EXPECT_TRUE(listed("SSE4"));
    EXPECT_EQ(listed("AVX2"), cpuHas("avx2"));
    EXPECT_EQ(listed("AVX3"),
              cpuHas("avx512f") && cpuHas("avx512vl") && cpuHas("avx512dq") && cpuHas("avx512bw"));
#elif defined(__aarch64__)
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
