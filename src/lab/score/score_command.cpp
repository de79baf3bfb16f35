/*
 * Adds the score subcommand and carries it out: option texts are parsed, a genome is loaded,
 * courses drawn from a seeded generator are played, and the frame counts are printed as CSV rows
 * or as a summary. The numbers are parsed before the genome is loaded, so a bad one ends the
 * command early. During play a progress line may be rewritten on standard error; it is erased
 * before any result is printed.
 */
#include "lab/score/score_command.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <iostream>
#include <memory>

#include "game/course_play.h"
#include "game/run_rules.h"
#include "lab/common/genome_choice.h"
#include "lab/common/option_numbers.h"
#include "lab/score/champion_score.h"

namespace lab {

namespace {

struct RawScoreOptions {
    GenomeChoiceOptions choice;
    // Numbers stay text until the command runs, where parseWholeNumber checks them against their
    // ranges.
    std::string courses = "100";
    std::string maxFrames = std::to_string(game::COURSE_FRAME_CAP);
    bool csv = false;
};

// A long score shows on a terminal's standard error how far it has come,
// one line rewritten in place at most a few times a second; into a file or
// a pipe it says nothing, so that a caught error stream holds only errors.
class CourseCount {
  public:
    explicit CourseCount(int total) : total_(total), shown_(::isatty(STDERR_FILENO) == 1) {}

    // The returned function keeps a pointer to this object, which must therefore outlive the
    // playing. Without a terminal it is an empty function.
    std::function<void(int done)> listener() {
        if (!shown_) {
            return {};
        }
        return [this](int done) {
            const auto now = std::chrono::steady_clock::now();
            // The last course gets past this test however soon it comes: with 100 courses, done =
            // 100 is shown even 1 ms after 99.
            if (now - last_ < std::chrono::milliseconds(250) && done < total_) {
                return;
            }
            last_ = now;
            std::cerr << "\rcourse " << done << " of " << total_ << "\x1b[K" << std::flush;
            open_ = true;
        };
    }
    void finish() {
        if (open_) {
            std::cerr << "\r\x1b[K" << std::flush;
        }
    }

  private:
    int total_;
    bool shown_;
    bool open_ = false;
    std::chrono::steady_clock::time_point last_{};
};

void score(const RawScoreOptions& raw) {
    const int courses = static_cast<int>(parseWholeNumber("--courses", raw.courses, 1, 1000000));
    const long maxFrames = parseWholeNumber("--max-frames", raw.maxFrames, 1, 1000000000);
    // Kept in a variable because the same seed both draws the courses and is reported afterwards.
    const std::uint64_t seed =
        raw.choice.seed.empty() ? RandomSource().engine()() : parseSeed("--seed", raw.choice.seed);
    const ChosenGenome chosen = loadChosenGenome(raw.choice);
    const neat::Config& config = chosen.game.config;
    const neat::Genome& genome = chosen.genome;

    RandomSource courseRandom(courseSeedOf(raw.choice, seed));
    CourseCount count(courses);
    const std::vector<long> frames = game::playGenomeOnDrawnCourses(
        genome, config, courseRandom, courses, maxFrames, count.listener());
    count.finish();
    if (raw.csv) {
        // The table stays a table; a drawn seed, needed to repeat it, goes
        // beside it.
        if (raw.choice.seed.empty()) {
            std::cerr << "seed " << seed << "\n";
        }
        std::cout << "course,frames,survived\n";
        for (std::size_t i = 0; i < frames.size(); ++i) {
            std::cout << i + 1 << "," << frames[i] << ","
                      << (game::survivedCourse(frames[i], maxFrames) ? 1 : 0) << "\n";
        }
        return;
    }
    const ChampionScore s = summariseScore(frames, maxFrames);
    // The cast makes the argument match %llu whatever type std::uint64_t is on the platform.
    std::printf("seed %llu\n", static_cast<unsigned long long>(seed));
    std::printf("genome %d on %d courses of at most %ld frames\n", genome.key, s.courses,
                maxFrames);
    std::printf("survived to the cap  %d of %d (%.1f%%)\n", s.survived, s.courses,
                100.0 * s.survivedShare);
    std::printf("median frames        %.1f\n", s.medianFrames);
    std::printf("10th percentile      %.1f\n", s.percentile10);
    std::printf("mean frames          %.1f\n", s.meanFrames);
}

}  // namespace

void addScoreCommand(CLI::App& app) {
    CLI::App* command = app.add_subcommand(
        "score", "Play a saved genome headless on fresh courses and summarise how long it lasts.");
    // CLI11 fills these fields after this function has returned, so the callback's copy of the
    // pointer keeps them alive until then.
    const auto raw = std::make_shared<RawScoreOptions>();
    addGenomeChoiceOptions(*command, raw->choice);
    command->add_option("--courses", raw->courses, "Courses to play")
        ->type_name("N")
        ->capture_default_str();
    command->add_option("--max-frames", raw->maxFrames, "Frames at most per course")
        ->type_name("F")
        ->capture_default_str();
    command->add_flag("--csv", raw->csv, "One row per course (course,frames,survived) instead");
    command->callback([raw] { score(*raw); });
}

}  // namespace lab
