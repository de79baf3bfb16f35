// zindle-lab train plays a run one generation per call, so that it can
// checkpoint between them; the window plays it in one call. Both must hand on
// the same winner: with solution_evaluations > 1 the genome that held the
// threshold longest, not the fittest genome of one lucky course.

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "game/course.h"
#include "game/course_play.h"
#include "game/game_config.h"
#include "game/run_rules.h"
#include "game/training_core.h"
#include "lab/train/lab_training.h"
#include "neat/genome/genome_text.h"
#include "support/lab_files.h"
#include "support/scratch_dir.h"

namespace lab {

namespace fs = std::filesystem;

namespace {

constexpr long MAX_FRAMES = 1500;
constexpr int GENERATIONS = 8;

// The shipped game on a small population, with a threshold that many balls
// reach (600 frames) and a solution that must hold it for three generations,
// so that the steadiest genome and the fittest one part.
std::string smallConfigText() {
    std::string text = readFile(ZINDLE_CONFIG);
    const auto set = [&text](const std::string& key, const std::string& value) {
        const std::regex line("(^|\n)" + key + " *=[^\n]*");
        ASSERT_TRUE(std::regex_search(text, line)) << key;
        text = std::regex_replace(text, line, "$1" + key + " = " + value);
    };
    set("population_size", "150");
    set("fitness_threshold", "6");
    set("solution_evaluations", "3");
    set("elitism", "5");
    return text;
}

// The window's side: the training core, the whole run in one call, on the
// courses zindle-lab draws for `seed`.
void trainInOneCall(const std::string& configPath, std::uint64_t seed, int courses,
                    const std::string& out) {
    const neat::Config config = game::loadGameConfig(configPath).config;
    neat::Population population(config, seed);
    game::TrainingCore core(population);
    RandomSource courseRandom(game::trainingCourseSeed(seed));
    core.play(
        [&](const neat::GenomeList& genomes, const neat::Config& generationConfig) {
            std::vector<game::Course> drawn;
            for (int i = 0; i < courses; ++i) {
                drawn.push_back(game::drawCourse(courseRandom, MAX_FRAMES));
            }
            game::playGeneration(genomes, generationConfig, drawn, MAX_FRAMES);
        },
        GENERATIONS);
    core.writeResults(out);
}

void trainInTheLab(const std::string& configPath, std::uint64_t seed, int courses,
                   const std::string& out) {
    TrainSettings settings;
    settings.configPath = configPath;
    settings.generations = GENERATIONS;
    settings.seed = seed;
    settings.courses = courses;
    settings.validationCourses = 0;  // the winner the engine chooses, as the window's
    settings.maxFrames = MAX_FRAMES;
    settings.outDir = out;
    std::ostringstream progress;
    runTraining(settings, progress, false);
}

struct WinnerCase {
    std::uint64_t seed;
    int courses;
};

void PrintTo(const WinnerCase& c, std::ostream* out) {
    *out << "seed " << c.seed << ", " << c.courses << " courses";
}

class SameWinner : public ::testing::TestWithParam<WinnerCase> {};

TEST_P(SameWinner, TheLabWritesTheWinnerTheWindowsCoreWrites) {
    const WinnerCase c = GetParam();
    ScratchDir scratch;
    const std::string configPath = scratch.file("config.txt");
    writeFile(configPath, smallConfigText());
    const std::string window = scratch.file("window");
    const std::string lab = scratch.file("lab");
    fs::create_directories(window);
    fs::create_directories(lab);

    trainInOneCall(configPath, c.seed, c.courses, window);
    trainInTheLab(configPath, c.seed, c.courses, lab);

    for (const char* name :
         {"genom.txt", "genome_fitness.csv", "species_sizes.csv", "species_fitness.csv"}) {
        EXPECT_EQ(readFile(fs::path(lab) / name), readFile(fs::path(window) / name)) << name;
    }
    // The case is worth something only where the winner is not simply the
    // fittest genome, which both programs would agree on anyway.
    const std::vector<neat::Genome> written =
        neat::parseGenomes(readFile(fs::path(lab) / "genom.txt"));
    ASSERT_EQ(written.size(), 2u);
    EXPECT_NE(neat::toText(written[0]), neat::toText(written[1]))
        << "the winner is the fittest genome: the case cannot tell the two apart";
}

INSTANTIATE_TEST_SUITE_P(SeedsAndCourses, SameWinner,
                         ::testing::Values(WinnerCase{1, 1}, WinnerCase{2, 3}));

}  // namespace

}  // namespace lab
