#include "training/eval_genoms.h"

#include <cstdlib>

#include "display/frame.h"
#include "playfield/floor.h"
#include "training/generation_play.h"
#include "training/watch_loop.h"

void eval_genoms(const neat::GenomeList& genomes, const neat::Config& config, Session& session) {
    // Read anew every generation, from the working directory.
    Floor floor;
    ++session.generation;
    WatchEnd end = WatchEnd::BallsOut;
    playGeneration(genomes, config, session.obstacleRandom, session.worldStorage,
                   [&](GenerationWorld& world) {
                       WatchLoop loop(session.display);
                       end = loop.watch(world, floor, session.generation, GENERATION_LABEL);
                   });
    if (end == WatchEnd::Quit) {
        // The user ends the whole run: no unwinding into the engine, and
        // no statistics or genome file for an unfinished generation.
        session.display.shutDown();
        std::exit(0);
    }
}
