/*
 * Lends the stored lists to a world for the length of one callback.
 */
#include "window/generation_play.h"

#include <utility>

namespace window {

void playGenerationWorld(const neat::GenomeList& genomes, const neat::Config& config,
                         RandomSource& obstacleRandom, game::GenerationWorld::Storage& storage,
                         const std::function<void(game::GenerationWorld& world)>& playFrames) {
    // From here until the release below, the lists belong to the world, so the callback must not
    // rely on the storage.
    game::GenerationWorld world(genomes, config, obstacleRandom, std::move(storage));
    playFrames(world);
    storage = world.releaseStorage();
}

}  // namespace window
