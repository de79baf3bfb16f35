#pragma once

#include <cstdint>

// The courses of a training run with seed S come from three random streams
// of their own, so that no course plays two parts: the training courses
// from training::courseSeed(S), the validation courses that choose the
// champion from validationSeed(S), and the test courses that state how good
// the chosen champion is from testSeed(S). Each stream is read in order and
// never rewound, so no validation course is played twice, and the test
// courses are played only after the run has chosen.

constexpr std::uint64_t validationSeed(std::uint64_t seed) {
    return seed ^ 0x6a09e667f3bcc909ull;
}

constexpr std::uint64_t testSeed(std::uint64_t seed) {
    return seed ^ 0xbb67ae8584caa73bull;
}
