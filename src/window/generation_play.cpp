#include "window/generation_play.h"

#include <utility>

void playGenerationWorld(const neat::GenomeList& genomes, const neat::Config& config,
                         RandomSource& obstacleRandom, GenerationWorld::Storage& storage,
                         const std::function<void(GenerationWorld& world)>& playFrames) {
    GenerationWorld world(genomes, config, obstacleRandom, std::move(storage));
    playFrames(world);
    storage = world.releaseStorage();
}
