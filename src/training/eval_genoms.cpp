#include "training/eval_genoms.h"

#include <cstdlib>
#include <utility>

#include "display/frame.h"
#include "draw/frame_limiter.h"
#include "game/generation_world.h"
#include "playfield/floor.h"

namespace {

constexpr int FRAMES_PER_SECOND = 200;

}  // namespace

void eval_genoms(const neat::GenomeList& genomes, const neat::Config& config, Session& session) {
    // Read anew every generation, from the working directory.
    Floor floor;
    ++session.generation;
    GenerationWorld world(genomes, config, session.obstacleRandom, std::move(session.worldStorage));
    draw::FrameLimiter limiter(FRAMES_PER_SECOND);

    while (world.ballsLeft() > 0) {
        limiter.wait();
        if (session.display.closeRequested()) {
            // The user ends the whole run: no unwinding into the engine, and
            // no statistics or genome file for an unfinished generation.
            session.display.shutDown();
            std::exit(0);
        }
        const double fitness = world.step();
        floor.update();
        drawFrame(session.display, world.obstacles(), world.balls(), floor, session.generation,
                  fitness);
    }
    session.worldStorage = world.releaseStorage();
}
