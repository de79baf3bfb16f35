#pragma once

#include <algorithm>
#include <cstddef>
#include <deque>
#include <string>
#include <vector>

#include "game/course.h"
#include "neat/speciation/species.h"
#include "random/random_source.h"
#include "text/line_reader.h"

namespace lab {

// Training courses that the best genomes of the run have lately failed on,
// played again beside fresh ones. Once the fittest genomes survive nearly
// every course, ten fresh courses rarely show one they fail, so a genome
// that survives 99 % of courses and one that survives 99.9 % look alike to
// selection. A course that made one of the fittest fail holds the kind of
// pipes that still beat the population; played again, it tells the genomes
// that master those pipes from those that do not.
//
// After each generation, the courses it played on which one of its fittest
// genomes failed go to the back of the pool, and pooled courses that all of
// them survived leave it; the pool keeps the most recent `capacity`. A
// generation plays the newest pooled courses, at most `perGeneration` of
// them, and fresh courses for the rest. These are training courses only:
// validation and test courses never enter the pool.
class HardCourses {
  public:
    // The fittest genomes watched: this share of the generation, at least one.
    static constexpr double WATCHED_SHARE = 0.05;

    HardCourses(int perGeneration, std::size_t capacity);

    // The `count` courses of the next generation, each of `maxFrames`: the
    // newest pooled first, then fresh ones drawn from `random`.
    std::vector<game::Course> nextCourses(RandomSource& random, int count, long maxFrames) const;

    // Learns from a generation that played `courses`: `frames[g * k + c]` is
    // what genome g of `genomes` lasted on course c, `k` the number of courses.
    void learn(const neat::GenomeList& genomes, const std::vector<game::Course>& courses,
               const std::vector<long>& frames, long maxFrames);

    std::size_t size() const { return pool_.size(); }
    void setPerGeneration(int perGeneration) { perGeneration_ = std::max(perGeneration, 0); }

    // The pool as lines of a checkpoint ("hard-courses <n>", then a line per
    // course: "course <obstacles> <height> <hole> ..."), and read back.
    std::string writeText() const;
    // Every course must hold `obstacles` obstacles (game::obstaclesForFrames
    // of the run's frame cap) of the play field's sizes.
    void readText(text::LineReader& reader, std::size_t obstacles);

  private:
    int perGeneration_;
    std::size_t capacity_;
    std::deque<game::Course> pool_;  // oldest first
};

}  // namespace lab
