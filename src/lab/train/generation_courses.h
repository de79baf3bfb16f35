#pragma once

#include <cstddef>

#include "game/course.h"
#include "neat/config/config.h"
#include "neat/evolution/population.h"
#include "random/random_source.h"

namespace lab {

// Scores a generation on `count` fresh courses drawn from `courseRandom`, in
// the order the run has always drawn them: each genome's fitness is the sum
// of its courses' fitness, added in course order, as game::playGeneration adds
// it. The courses are held in memory together only while they take little
// room; a frame cap that makes them large (a course of 10^9 frames holds
// millions of pipes) plays them one at a time, each drawn just before it is
// played, so memory does not grow with the cap times the courses. Either
// way the fitness is the same to the bit. Returns the frames played.
//
// A course too large for the memory left is refused with a LabError naming
// --max-frames, rather than an anonymous std::bad_alloc.
//
// `togetherBytes` is how much the courses may take together before they are
// played one at a time.
long long evaluateOnFreshCourses(const neat::GenomeList& genomes, const neat::Config& config,
                                 RandomSource& courseRandom, int count, long maxFrames,
                                 std::size_t togetherBytes = game::kCourseBytesAtOnce);

}  // namespace lab
