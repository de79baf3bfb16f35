#pragma once

#include <cstddef>
#include <vector>

#include "random/random_source.h"

namespace game {

// The random part of one obstacle: what its drawing constructor takes from
// the random source, in the same order.
struct ObstacleShape {
    int height;
    int hole;
    bool operator==(const ObstacleShape& other) const {
        return height == other.height && hole == other.hole;
    }
};

// A course drawn beforehand, obstacle by obstacle in the order they appear.
// Every ball that plays it alone meets the same pipes, so balls can play it
// on different threads without sharing a random source.
using Course = std::vector<ObstacleShape>;

// How many obstacles a course of `frames` frames shows: the first at the
// start, then one every playfield::FRAMES_BETWEEN_OBSTACLES frames.
std::size_t obstaclesForFrames(long frames);

// The memory one course of `frames` frames takes.
std::size_t courseBytes(long frames);

// Courses drawn to be played together take at most this much memory: at
// 20,000 frames a course takes about 1 KiB, but the cap may be set far
// higher, and a course of 10^9 frames holds millions of pipes.
constexpr std::size_t kCourseBytesAtOnce = std::size_t{64} << 20;

// How many courses of `frames` frames fit together in `bytes`: the one
// place the memory bound becomes a count of courses. None when a single
// course is larger.
std::size_t coursesFitting(long frames, std::size_t bytes = kCourseBytesAtOnce);

// Draws the obstacles of a course of `frames` frames from `random`, the same
// draws in the same order as a world playing that course from it.
Course drawCourse(RandomSource& random, long frames);

}  // namespace game
