#include "window/generation_play.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/genome_list.h"
#include "support/known_genomes.h"

namespace window {

namespace {

// Plays `world` to its end (or a cap no course of these genomes reaches) and
// returns the frames it took.
long playOut(game::GenerationWorld& world) {
    while (world.ballsLeft() > 0 && world.frameCount() < 100000) {
        world.step();
    }
    return world.frameCount();
}

// Generations played in turn give every genome what a fresh world on the
// same obstacle stream gives it, while each world after the first is built
// in the lists the one before handed back.
TEST(PlayGeneration, PlaysAsAFreshWorldWouldInTheListsOfTheLastOne) {
    const neat::Config config = gameConfig();
    std::vector<neat::Genome> played = {neverJumps(1), jumpsBelowRow(2, 300.0),
                                        jumpsBelowRow(3, 200.0)};
    std::vector<neat::Genome> fresh = played;
    RandomSource playedRandom(9);
    RandomSource freshRandom(9);
    game::GenerationWorld::Storage storage;
    const void* listsOfTheFirst = nullptr;

    for (int generation = 0; generation < 3; ++generation) {
        long playedFrames = 0;
        int calls = 0;
        playGenerationWorld(listOf(played), config, playedRandom, storage,
                            [&](game::GenerationWorld& world) {
                                ++calls;
                                EXPECT_EQ(world.ballsLeft(), played.size());
                                playedFrames = playOut(world);
                            });
        EXPECT_EQ(calls, 1);
        ASSERT_GE(storage.balls.capacity(), played.size()) << "the lists came back";
        if (generation == 0) {
            listsOfTheFirst = storage.balls.data();
        } else {
            EXPECT_EQ(storage.balls.data(), listsOfTheFirst) << "generation " << generation;
        }

        game::GenerationWorld world(listOf(fresh), config, freshRandom);
        EXPECT_EQ(playedFrames, playOut(world)) << "generation " << generation;
        for (std::size_t k = 0; k < played.size(); ++k) {
            EXPECT_EQ(played[k].fitness, fresh[k].fitness)
                << "genome " << played[k].key << ", generation " << generation;
        }
    }
}

}  // namespace

}  // namespace window
