#include "lab/play/play_command.h"

#include <filesystem>
#include <memory>

#include "display/display.h"
#include "display/frame.h"
#include "draw/frame_limiter.h"
#include "files/program_folder.h"
#include "game/generation_world.h"
#include "lab/common/genome_choice.h"
#include "lab/common/option_numbers.h"
#include "neat/evolution/population.h"
#include "playfield/floor.h"

namespace {

constexpr int FRAMES_PER_SECOND = 200;

// The window's own rule: from the working directory; failing that, the copy
// the build places beside the program.
std::string floorPicture() {
    if (std::filesystem::exists("floor.png")) {
        return "floor.png";
    }
    return (files::programFolder() / "floor.png").string();
}

void play(const GenomeChoiceOptions& options) {
    RandomSource courseRandom =
        options.seed.empty() ? RandomSource() : RandomSource(parseSeed("--seed", options.seed));
    ChosenGenome chosen = loadChosenGenome(options);
    const GameConfig& game = chosen.game;
    neat::Genome& genome = chosen.genome;
    const std::string picture = floorPicture();

    Display display;
    draw::FrameLimiter limiter(FRAMES_PER_SECOND);
    const neat::GenomeList one{{genome.key, &genome}};
    // The status lines show the course number where the window shows the
    // generation, and the score of the course so far.
    constexpr const char* COURSE_LABEL = "Course: ";
    for (int course = 1;; ++course) {
        Floor floor(picture);
        GenerationWorld world(one, game.config, courseRandom);
        while (world.ballsLeft() > 0) {
            limiter.wait();
            if (display.closeRequested()) {
                return;
            }
            const double fitness = world.step();
            floor.update();
            drawFrame(display, world.obstacles(), world.balls(), floor, course, fitness,
                      COURSE_LABEL);
        }
    }
}

}  // namespace

void addPlayCommand(CLI::App& app) {
    CLI::App* command = app.add_subcommand(
        "play",
        "Watch a saved genome in the window at 200 frames per second, a new course whenever its "
        "ball is out; close the window to end.");
    const auto options = std::make_shared<GenomeChoiceOptions>();
    addGenomeChoiceOptions(*command, *options);
    command->callback([options] { play(*options); });
}
