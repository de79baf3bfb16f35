#pragma once

#include <cstdint>

// The rules a run is played by, for every program and benchmark: where its
// courses come from, how long a course lasts at most, and what its files are
// called. Stored files rely on these values: a stream's seed, the cap or a
// name changed here changes what every saved run and score means.

namespace game {

// A stream of courses is a RandomSource from which courses are drawn one
// after the other (drawCourse). The same seed gives the same courses in the
// same order, so a course is named by its stream's seed and its place in it.
//
// A training run with seed S draws from three streams of its own, so that no
// course plays two parts: training courses, which make the fitness;
// validation courses, which choose the champion and end the run; test
// courses, played only after the run has chosen, whose count is the share
// the run states. Each stream is read in order and never rewound. None of
// them is the engine's own stream (seeded with S itself), so a change in how
// the engine draws leaves the courses as they were.
//
// Scoring and watching a genome (`zindle-lab score --seed X`, `play --seed
// X`) draw from X itself: courses that no run trains on, validates or tests
// with, whatever its seed, since the run's streams are mixed from its seed.
// Benchmarks score a run's champion the same way, each on seeds of its own.
enum class CourseStream { Score, Training, Validation, Test };

constexpr std::uint64_t trainingCourseSeed(std::uint64_t runSeed) {
    return runSeed ^ 0x9e3779b97f4a7c15ull;
}
constexpr std::uint64_t validationCourseSeed(std::uint64_t runSeed) {
    return runSeed ^ 0x6a09e667f3bcc909ull;
}
constexpr std::uint64_t testCourseSeed(std::uint64_t runSeed) {
    return runSeed ^ 0xbb67ae8584caa73bull;
}
// A fourth stream of the run's, read after its champion is accepted: the
// courses that screen the champion's simplifications, then those of the
// simplified network's own test. None of them is a training, validation or
// test course.
constexpr std::uint64_t simplificationCourseSeed(std::uint64_t runSeed) {
    return runSeed ^ 0x3c6ef372fe94f82bull;
}
constexpr std::uint64_t scoreCourseSeed(std::uint64_t scoreSeed) {
    return scoreSeed;
}

// The seed of `stream`: for Score, `seed` is the score's own; for the others
// it is the seed of the run whose stream it is.
constexpr std::uint64_t courseStreamSeed(CourseStream stream, std::uint64_t seed) {
    switch (stream) {
        case CourseStream::Training:
            return trainingCourseSeed(seed);
        case CourseStream::Validation:
            return validationCourseSeed(seed);
        case CourseStream::Test:
            return testCourseSeed(seed);
        case CourseStream::Score:
            break;
    }
    return scoreCourseSeed(seed);
}

// A ball that lasts this many frames (100 seconds of play) has survived its
// course: the cap a champion is validated, tested and scored to, and the
// lab's default cap for training.
constexpr long COURSE_FRAME_CAP = 20000;

// The one survival rule: a play that lasted `frames` survived a course
// played to `cap` frames when it lasted to the cap.
constexpr bool survivedCourse(long frames, long cap) {
    return frames >= cap;
}

// The files a run leaves in its folder, besides the engine's statistics
// tables (neat::StatisticsReporter's file names), comma separated.
constexpr const char* GENOME_FILE = "genom.txt";
constexpr const char* RUN_FILE = "run.txt";
constexpr const char* CHECKPOINT_FILE = "checkpoint.txt";
constexpr const char* TABLE_DELIMITER = ",";

}  // namespace game
