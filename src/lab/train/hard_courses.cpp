/*
 * Keeps a bounded pool of courses that the fittest genomes failed and mixes them into later
 * generations. The pool is ordered from oldest to newest: replays are taken from the back, and
 * overflow is dropped from the front. A generation first asks for its courses, plays them, and
 * then passes the same courses with the frames of each play to learn, which updates the pool. The
 * pool can also be written as text and read back, with its order kept.
 */
#include "lab/train/hard_courses.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <sstream>

#include "game/run_rules.h"
#include "playfield/constants.h"

namespace lab {

// A negative number per generation becomes 0, which stops both replaying and learning.
HardCourses::HardCourses(int perGeneration, std::size_t capacity)
    : perGeneration_(std::max(perGeneration, 0)), capacity_(capacity) {}

std::vector<game::Course> HardCourses::nextCourses(RandomSource& random, int count,
                                                   long maxFrames) const {
    std::vector<game::Course> courses;
    courses.reserve(static_cast<std::size_t>(std::max(count, 0)));
    // The smallest of the three limits wins: with 2 courses pooled, 3 allowed and 10 wanted, 2 are
    // replayed and 8 drawn. The random source therefore advances only by the courses that are
    // really drawn.
    const std::size_t replayed = std::min(
        {pool_.size(), static_cast<std::size_t>(perGeneration_), static_cast<std::size_t>(count)});
    for (std::size_t i = 0; i < replayed; ++i) {
        // Newest first. The courses are copied and stay in the pool until learn decides about
        // them.
        courses.push_back(pool_[pool_.size() - 1 - i]);
    }
    while (courses.size() < static_cast<std::size_t>(count)) {
        courses.push_back(game::drawCourse(random, maxFrames));
    }
    return courses;
}

void HardCourses::learn(const neat::GenomeList& genomes, const std::vector<game::Course>& courses,
                        const std::vector<long>& frames, long maxFrames) {
    if (perGeneration_ == 0 || genomes.empty() || courses.empty()) {
        return;
    }
    const std::size_t k = courses.size();
    // The fittest, the lower key first among equals, so that the choice does
    // not depend on the order of the list.
    std::vector<std::size_t> order(genomes.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Rounded up and at least 1, so that even a tiny generation has a genome to learn from.
    const auto watched = std::max<std::size_t>(
        1,
        static_cast<std::size_t>(std::ceil(WATCHED_SHARE * static_cast<double>(genomes.size()))));
    // Sorts indices rather than genomes, because the index is also needed to find a genome's row
    // in frames.
    std::partial_sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(watched),
                      order.end(), [&genomes](std::size_t a, std::size_t b) {
                          const double fa = genomes[a].second->fitness.value_or(0.0);
                          const double fb = genomes[b].second->fitness.value_or(0.0);
                          return fa != fb ? fa > fb : genomes[a].first < genomes[b].first;
                      });
    std::vector<bool> failed(k, false);
    for (std::size_t w = 0; w < watched; ++w) {
        const std::size_t g = order[w];
        for (std::size_t c = 0; c < k; ++c) {
            // The frames lie genome by genome, k to a row: with 5 courses, genome 2 on course 3 is
            // at 2 * 5 + 3 = 13. One watched genome failing is enough to mark the course.
            failed[c] = failed[c] || !game::survivedCourse(frames[g * k + c], maxFrames);
        }
    }
    // Every course of the generation that came from the pool leaves it; the
    // ones still failed come back at the back, as the newest.
    for (std::size_t c = 0; c < k; ++c) {
        // Courses are matched by their contents. Removing them before the failed ones are added
        // keeps a replayed course that failed again from being stored twice, and moves it to the
        // newest end.
        const auto pooled = std::find(pool_.begin(), pool_.end(), courses[c]);
        if (pooled != pool_.end()) {
            pool_.erase(pooled);
        }
    }
    for (std::size_t c = 0; c < k; ++c) {
        if (failed[c]) {
            pool_.push_back(courses[c]);
        }
    }
    // The oldest go first; a capacity of 0 leaves the pool empty.
    while (pool_.size() > capacity_) {
        pool_.pop_front();
    }
}

// Writes the oldest course first, one to a line, with a height and a hole for each obstacle.
// readText appends in the same order, so the newest are again at the back.
std::string HardCourses::writeText() const {
    std::ostringstream out;
    out << "hard-courses " << pool_.size() << "\n";
    for (const game::Course& course : pool_) {
        out << "course " << course.size();
        for (const game::ObstacleShape& shape : course) {
            out << " " << shape.height << " " << shape.hole;
        }
        out << "\n";
    }
    return out.str();
}

void HardCourses::readText(text::LineReader& reader, std::size_t obstacles) {
    const std::string form = "'hard-courses <count>'";
    reader.expect("hard-courses", 2, form);
    const auto count = reader.number<std::size_t>(1, form);
    // Checked against the capacity before the old pool is cleared and any course is read.
    if (count > capacity_) {
        reader.fail("'hard-courses <count of at most " + std::to_string(capacity_) + ">'");
    }
    pool_.clear();
    // A course of the run: as many obstacles as its frame cap shows, each
    // as the play field draws them, so that a damaged pool is refused here
    // rather than played.
    const std::string courseForm =
        "'course " + std::to_string(obstacles) + " <height> <hole> ...' with " +
        std::to_string(obstacles) + " obstacles, heights " +
        std::to_string(playfield::LOWER_PIPE_MIN) + ".." +
        std::to_string(playfield::LOWER_PIPE_MAX) + " and holes " +
        std::to_string(playfield::HOLE_MIN) + ".." + std::to_string(playfield::HOLE_MAX);
    for (std::size_t i = 0; i < count; ++i) {
        reader.expect("course", courseForm);
        // A line holds the word, the count and two numbers per obstacle, so 3 obstacles make 8
        // words. With the length checked first, the last index read below, 3 + 2 * 2 = 7, is still
        // within the line.
        if (reader.number<std::size_t>(1, courseForm) != obstacles ||
            reader.line().words.size() != 2 + 2 * obstacles) {
            reader.fail(courseForm);
        }
        game::Course course;
        course.reserve(obstacles);
        for (std::size_t o = 0; o < obstacles; ++o) {
            const int height = reader.number<int>(2 + 2 * o, courseForm);
            const int hole = reader.number<int>(3 + 2 * o, courseForm);
            if (height < playfield::LOWER_PIPE_MIN || height > playfield::LOWER_PIPE_MAX ||
                hole < playfield::HOLE_MIN || hole > playfield::HOLE_MAX) {
                reader.fail(courseForm);
            }
            course.push_back({height, hole});
        }
        pool_.push_back(std::move(course));
    }
}

}  // namespace lab
