/*
 * Steps a one-ball GenerationWorld frame by frame and reads the result from its frame count and
 * the genome's fitness.
 */
#include "game/play_alone.h"

#include "game/generation_world.h"
#include "neat/evolution/population.h"

namespace game {

AlonePlay playAlone(neat::Genome& genome, const neat::Config& config, const Course& course,
                    long maxFrames) {
    const neat::GenomeList one{{genome.key, &genome}};
    GenerationWorld world(one, config, course);
    // With `maxFrames` at 0 or below no frame is played, leaving the 0 fitness set at
    // construction.
    while (world.ballsLeft() > 0 && world.frameCount() < maxFrames) {
        world.step();
    }
    return AlonePlay{world.frameCount(), genome.fitness.value_or(0.0)};
}

}  // namespace game
