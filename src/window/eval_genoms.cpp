#include "window/eval_genoms.h"

#include "display/frame.h"
#include "display/watch_loop.h"
#include "playfield/floor.h"
#include "window/generation_play.h"

neat::Evaluation eval_genoms(const neat::GenomeList& genomes, const neat::Config& config,
                             Session& session) {
    // Read anew every generation, from the working directory.
    Floor floor;
    ++session.generation;
    WatchEnd end = WatchEnd::BallsOut;
    playGenerationWorld(genomes, config, session.obstacleRandom, session.worldStorage,
                        [&](GenerationWorld& world) {
                            WatchLoop loop(session.display);
                            end = loop.watch(world, floor, session.generation, GENERATION_LABEL);
                        });
    // The user ends the whole run: the engine unwinds, and nothing is
    // written for an unfinished generation.
    return end == WatchEnd::Quit ? neat::Evaluation::Stop : neat::Evaluation::Continue;
}
