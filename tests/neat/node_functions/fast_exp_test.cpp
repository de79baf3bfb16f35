#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "neat/node_functions/activation.h"
#include "neat/node_functions/fast_exp.h"
#include "random/random_source.h"

namespace {

// How many representable doubles lie between a and b (both finite).
std::int64_t ulpsBetween(double a, double b) {
    std::int64_t bitsA;
    std::int64_t bitsB;
    std::memcpy(&bitsA, &a, sizeof a);
    std::memcpy(&bitsB, &b, sizeof b);
    // Map the sign-magnitude bit patterns onto one ordered integer line.
    if (bitsA < 0) {
        bitsA = std::numeric_limits<std::int64_t>::min() - bitsA;
    }
    if (bitsB < 0) {
        bitsB = std::numeric_limits<std::int64_t>::min() - bitsB;
    }
    return bitsA > bitsB ? bitsA - bitsB : bitsB - bitsA;
}

double plainSigmoid(double x) {
    return 1.0 / (1.0 + std::exp(-4.9 * std::clamp(x, -60.0, 60.0)));
}

TEST(FastExpTest, WithinOneUlpOfTheLibraryOverItsRange) {
    RandomSource random(7);
    std::int64_t worst = 0;
    double worstAt = 0.0;
    // A regular sweep of the whole range, then a dense random one where the
    // sigmoid spends its time.
    for (int i = 0; i <= 1400000; ++i) {
        const double x = -700.0 + i * 0.001;
        const std::int64_t ulps = ulpsBetween(neat::fastExp(x), std::exp(x));
        if (ulps > worst) {
            worst = ulps;
            worstAt = x;
        }
    }
    for (int i = 0; i < 1000000; ++i) {
        const double x = -20.0 + 40.0 * random.uniformReal();
        const std::int64_t ulps = ulpsBetween(neat::fastExp(x), std::exp(x));
        if (ulps > worst) {
            worst = ulps;
            worstAt = x;
        }
    }
    EXPECT_LE(worst, 1) << "at x = " << worstAt;
}

TEST(FastExpTest, ExactAtZeroNaNForNaN) {
    EXPECT_EQ(neat::fastExp(0.0), 1.0);
    EXPECT_EQ(neat::fastExp(-0.0), 1.0);
    EXPECT_TRUE(std::isnan(neat::fastExp(std::numeric_limits<double>::quiet_NaN())));
    // A NaN with a payload in the low bits, where the table index comes from.
    double payloadNaN;
    const std::uint64_t payloadBits = 0x7ff800000001234fULL;
    std::memcpy(&payloadNaN, &payloadBits, sizeof payloadNaN);
    EXPECT_TRUE(std::isnan(neat::fastExp(payloadNaN)));
    for (double x : {1.0, -1.0, 10.0, -10.0, 294.0, -294.0, 700.0, -700.0}) {
        EXPECT_LE(ulpsBetween(neat::fastExp(x), std::exp(x)), 1) << x;
    }
}

TEST(FastExpTest, SigmoidWithinFourUlpsOfTheFormula) {
    std::int64_t worst = 0;
    double worstAt = 0.0;
    for (int i = 0; i <= 2000000; ++i) {
        const double x = -70.0 + i * 0.00007;
        const std::int64_t ulps = ulpsBetween(neat::sigmoid(x), plainSigmoid(x));
        if (ulps > worst) {
            worst = ulps;
            worstAt = x;
        }
    }
    EXPECT_LE(worst, 4) << "at x = " << worstAt;
    EXPECT_EQ(neat::sigmoid(0.0), 0.5);
    EXPECT_EQ(neat::sigmoid(1e300), 1.0);
    EXPECT_EQ(neat::sigmoid(-1e300), plainSigmoid(-60.0));
    EXPECT_TRUE(std::isnan(neat::sigmoid(std::numeric_limits<double>::quiet_NaN())));
}

}  // namespace
