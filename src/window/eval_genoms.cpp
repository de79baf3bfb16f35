#include "window/eval_genoms.h"

#include "display/frame.h"
#include "display/watch_loop.h"
#include "playfield/floor.h"
#include "window/generation_play.h"

namespace window {

neat::Evaluation eval_genoms(const neat::GenomeList& genomes, const neat::Config& config,
                             Session& session) {
    // Read anew every generation, from the working directory.
    playfield::Floor floor;
    ++session.generation;
    display::WatchEnd end = display::WatchEnd::BallsOut;
    playGenerationWorld(genomes, config, session.obstacleRandom, session.worldStorage,
                        [&](game::GenerationWorld& world) {
                            display::WatchLoop loop(session.display);
                            end = loop.watch(world, floor, session.generation,
                                             display::GENERATION_LABEL);
                        });
    if (end == display::WatchEnd::Quit) {
        // The user ends the whole run: the window closes at once, the engine
        // unwinds, and nothing is written for an unfinished generation.
        session.display.shutDown();
        return neat::Evaluation::Stop;
    }
    return neat::Evaluation::Continue;
}

}  // namespace window
