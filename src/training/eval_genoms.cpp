/*
 * Plays one generation in a world built from the lists the session lends, and turns the way the
 * watching ended into the engine's verdict.
 */
#include "training/eval_genoms.h"

#include <utility>

#include "display/frame.h"
#include "game/generation_world.h"
#include "playfield/floor.h"
#include "training/watch_loop.h"

neat::Evaluation eval_genoms(const neat::GenomeList& genomes, const neat::Config& config,
                             Session& session) {
    // Read anew every generation, from the working directory.
    Floor floor;
    // Counted before the frames are shown, so a counter of -1 shows as 0.
    ++session.generation;
    GenerationWorld world(genomes, config, session.obstacleRandom, std::move(session.worldStorage));
    WatchLoop loop(session.display);
    if (loop.watch(world, floor, session.generation, GENERATION_LABEL) == WatchEnd::Quit) {
        return neat::Evaluation::Stop;
    }
    // Hands the lists back for the next generation's world.
    session.worldStorage = world.releaseStorage();
    return neat::Evaluation::Continue;
}
