#pragma once

#include <functional>

#include "game/generation_world.h"
#include "neat/config/config.h"
#include "neat/evolution/population.h"
#include "random/random_source.h"

namespace window {

// One generation of the windowed program around its frames, as the program
// plays it and as the benchmark of the work between generations times it:
// the world is built in the lists the last generation left in `storage`
// (none, the first time), its first obstacle drawn from `obstacleRandom`;
// `playFrames` plays it; the lists then go back to `storage` for the next
// generation, so that thousands of networks and balls are not allocated
// afresh every generation. If `playFrames` throws, the lists are lost and the
// next world starts with empty ones.
void playGenerationWorld(const neat::GenomeList& genomes, const neat::Config& config,
                         RandomSource& obstacleRandom, game::GenerationWorld::Storage& storage,
                         const std::function<void(game::GenerationWorld& world)>& playFrames);

}  // namespace window
