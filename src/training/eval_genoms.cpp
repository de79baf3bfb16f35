#include "training/eval_genoms.h"

#include <cstdlib>
#include <utility>

#include "display/frame.h"
#include "game/generation_world.h"
#include "playfield/floor.h"
#include "training/watch_loop.h"

void eval_genoms(const neat::GenomeList& genomes, const neat::Config& config, Session& session) {
    // Read anew every generation, from the working directory.
    Floor floor;
    ++session.generation;
    GenerationWorld world(genomes, config, session.obstacleRandom, std::move(session.worldStorage));
    WatchLoop loop(session.display);
    if (loop.watch(world, floor, session.generation, GENERATION_LABEL) == WatchEnd::Quit) {
        // The user ends the whole run: no unwinding into the engine, and
        // no statistics or genome file for an unfinished generation.
        session.display.shutDown();
        std::exit(0);
    }
    session.worldStorage = world.releaseStorage();
}
