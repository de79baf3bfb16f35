#pragma once

#include <cstddef>
#include <vector>

#include "random/random_source.h"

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
// start, then one every 150 frames.
std::size_t obstaclesForFrames(long frames);

// Draws the obstacles of a course of `frames` frames from `random`, the same
// draws in the same order as a world playing that course from it.
Course drawCourse(RandomSource& random, long frames);
