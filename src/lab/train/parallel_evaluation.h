#pragma once

#include <vector>

#include "game/course.h"
#include "neat/config/config.h"
#include "neat/evolution/population.h"

// Scores a generation on every core: each genome plays each course alone,
// to at most `maxFrames` frames, and its fitness is the sum of its courses'
// fitness, added in course order. Genomes share nothing but the read-only
// courses and configuration, so the fitness does not depend on the number
// of threads. Returns the frames played by all genomes together.
long long evaluateOnCourses(const neat::GenomeList& genomes, const neat::Config& config,
                            const std::vector<Course>& courses, long maxFrames);
