#pragma once

// What the training benchmarks share: how long a course lasts at most, and
// the fresh courses a run's champion is scored on, the same for the same
// seed, so that figures of different runs compare.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "game/course_play.h"
#include "game/run_rules.h"
#include "lab/score/champion_score.h"
#include "neat/config/config.h"
#include "neat/genome/genome.h"
#include "random/random_source.h"

namespace champion_courses {

// A ball that lasts this long has solved the course.
constexpr long SOLVED_FRAMES = game::COURSE_FRAME_CAP;
constexpr int CHAMPION_COURSES = 200;
// Champion courses come from seeds far above any training seed's courses.
constexpr std::uint64_t CHAMPION_COURSE_BASE = 1'000'000'000ULL;

// The frames `champion` survives alone on each of the CHAMPION_COURSES
// courses of run `seed`, each capped at SOLVED_FRAMES.
inline std::vector<long> playChampionCourses(const neat::Genome& champion,
                                             const neat::Config& config, std::uint64_t seed) {
    RandomSource courseRandom(game::scoreCourseSeed(CHAMPION_COURSE_BASE + seed));
    return game::playGenomeOnDrawnCourses(champion, config, courseRandom, CHAMPION_COURSES,
                                          SOLVED_FRAMES);
}

inline lab::ChampionScore scoreChampion(const neat::Genome& champion, const neat::Config& config,
                                        std::uint64_t seed) {
    return lab::summariseScore(playChampionCourses(champion, config, seed), SOLVED_FRAMES);
}

// The middle value, or the mean of the two middle values; 0 for none.
template <typename T>
double median(std::vector<T> values) {
    if (values.empty()) {
        return 0.0;
    }
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? static_cast<double>(values[n / 2])
                      : (static_cast<double>(values[n / 2 - 1]) + values[n / 2]) / 2.0;
}

}  // namespace champion_courses
