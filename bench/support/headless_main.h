#pragma once

#include <benchmark/benchmark.h>

#include <cstdlib>

// Benchmarks that paint run on SDL's dummy video driver unless the caller
// chose another, so they need no screen.
inline int runBenchmarksHeadless(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
