#include <gtest/gtest.h>

#include "game/config_fit.h"
#include "neat/config/config.h"

namespace game {

namespace {

// The README and the learning benchmark promise that a run ends once a ball
// has survived 20,000 frames. Fitness is a running sum of 0.01 per frame,
// which reaches 199.99999999996 there, not 200: the threshold must sit
// between the sums after 19,999 and 20,000 frames.
TEST(ShippedConfiguration, FitsTheGameAndEndsARunAtTwentyThousandFrames) {
    const neat::Config config = neat::Config::load(ZINDLE_SHIPPED_CONFIG);
    EXPECT_NO_THROW(checkConfigFitsGame(config, ZINDLE_SHIPPED_CONFIG));
    ASSERT_EQ(config.run.fitnessCriterion, neat::FitnessCriterion::Max);
    ASSERT_FALSE(config.run.noFitnessTermination);

    double fitness = 0.0;
    for (int frame = 1; frame < 20000; ++frame) {
        fitness += 0.01;
    }
    EXPECT_LT(fitness, config.run.fitnessThreshold) << "reached after 19,999 frames";
    fitness += 0.01;
    EXPECT_GE(fitness, config.run.fitnessThreshold) << "not reached after 20,000 frames";
}

}  // namespace

}  // namespace game
