#include "lab/play/play_command.h"

#include <filesystem>
#include <memory>

#include "display/display.h"
#include "display/frame.h"
#include "draw/frame_limiter.h"
#include "lab/common/game_config.h"
#include "lab/common/genome_file.h"
#include "lab/common/option_numbers.h"
#include "neat/evolution/population.h"
#include "playfield/floor.h"
#include "training/generation_world.h"

namespace {

constexpr int FRAMES_PER_SECOND = 200;

struct RawPlayOptions {
    std::string genomeFile;
    std::string seed;
    std::string config;
    std::string index = "0";
};

// The window's own rule: from the working directory; failing that, the copy
// the build places beside the program.
std::string floorPicture() {
    if (std::filesystem::exists("floor.png")) {
        return "floor.png";
    }
    return (std::filesystem::canonical("/proc/self/exe").parent_path() / "floor.png").string();
}

void play(const RawPlayOptions& raw) {
    const int index = static_cast<int>(parseWholeNumber("--index", raw.index, 0, 1000000));
    RandomSource courseRandom =
        raw.seed.empty() ? RandomSource() : RandomSource(parseSeed("--seed", raw.seed));
    const GameConfig game = loadGameConfig(raw.config.empty() ? defaultConfigPath() : raw.config);
    neat::Genome genome = loadGenome(raw.genomeFile, index, game.config);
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
    const auto raw = std::make_shared<RawPlayOptions>();
    command->add_option("GENOME_FILE", raw->genomeFile, "Genome texts, as genom.txt holds them")
        ->required();
    command->add_option("--seed", raw->seed, "Seed of the courses (default: unpredictable)")
        ->type_name("S");
    command
        ->add_option("--config", raw->config,
                     "NEAT configuration file (default: config-params.txt beside the program)")
        ->type_name("FILE");
    command->add_option("--index", raw->index, "Which genome of the file, from 0")
        ->type_name("I")
        ->capture_default_str();
    command->callback([raw] { play(*raw); });
}
