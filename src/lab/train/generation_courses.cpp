#include "lab/train/generation_courses.h"

#include <new>
#include <string>
#include <vector>

#include "game/course.h"
#include "game/course_play.h"
#include "lab/common/lab_error.h"

namespace lab {

namespace {

game::Course drawNamed(RandomSource& random, long maxFrames) {
    try {
        return game::drawCourse(random, maxFrames);
    } catch (const std::bad_alloc&) {
        throw LabError("--max-frames", "expected a frame cap whose course fits in memory (" +
                                           std::to_string(game::obstaclesForFrames(maxFrames)) +
                                           " pipes for " + std::to_string(maxFrames) +
                                           " frames did not)");
    }
}

}  // namespace

long long evaluateOnFreshCourses(const neat::GenomeList& genomes, const neat::Config& config,
                                 RandomSource& courseRandom, int count, long maxFrames,
                                 std::size_t togetherBytes) {
    const std::size_t bytesPerCourse = game::courseBytes(maxFrames);
    if (bytesPerCourse * static_cast<std::size_t>(count) <= togetherBytes) {
        std::vector<game::Course> courses;
        for (int i = 0; i < count; ++i) {
            courses.push_back(drawNamed(courseRandom, maxFrames));
        }
        return game::playGeneration(genomes, config, courses, maxFrames);
    }
    // One course at a time: each play's fitness is the one it has among all
    // the courses, and 0.0 plus the first course's is that course's, so the
    // running sums below are the sums game::playGeneration would make.
    long long frames = 0;
    std::vector<double> totals(genomes.size(), 0.0);
    for (int c = 0; c < count; ++c) {
        const std::vector<game::Course> one{drawNamed(courseRandom, maxFrames)};
        frames += game::playGeneration(genomes, config, one, maxFrames);
        for (std::size_t i = 0; i < genomes.size(); ++i) {
            totals[i] += genomes[i].second->fitness.value_or(0.0);
        }
    }
    for (std::size_t i = 0; i < genomes.size(); ++i) {
        genomes[i].second->fitness = totals[i];
    }
    return frames;
}

}  // namespace lab
