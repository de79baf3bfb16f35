#pragma once

#include <cstddef>
#include <vector>

#include "game/course.h"
#include "neat/config/config.h"
#include "neat/genome/genome.h"

// Plays one genome on `count` courses starting at `courses`, each to at most
// `maxFrames` frames, on every thread allowed, and returns the frames each
// play lasted, in course order. Where the processor and the network allow,
// the courses go into lanes, one batch of them per task, so that one network
// runs on many courses at once; otherwise every course plays alone. Either
// way each count is the one playAlone gives. Every course must hold
// obstaclesForFrames(maxFrames) obstacles.
std::vector<long> playOnCourses(const neat::Genome& genome, const neat::Config& config,
                                const Course* courses, std::size_t count, long maxFrames);
