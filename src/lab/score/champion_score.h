#pragma once

#include <functional>
#include <vector>

#include "neat/config/config.h"
#include "neat/genome/genome.h"
#include "random/random_source.h"

// How long one genome survives on courses it has never seen: a score of a
// trained champion that does not depend on the course it was trained on.

// Plays `genome` alone on `courses` fresh courses drawn one after another
// from `courseRandom`, each to at most `maxFrames` frames, and returns the
// frames survived on each, in course order. `played`, when given, hears how
// many courses are done so far, now and then, for a long score to show it
// is at work.
std::vector<long> playCourses(const neat::Genome& genome, const neat::Config& config,
                              RandomSource& courseRandom, int courses, long maxFrames,
                              const std::function<void(int done)>& played = {});

struct ChampionScore {
    int courses = 0;
    int survived = 0;            // courses played to the frame cap
    double survivedShare = 0.0;  // survived / courses
    double medianFrames = 0.0;   // mean of the two middle values when even
    double percentile10 = 0.0;   // nearest rank: the ceil(n / 10)-th shortest
    double meanFrames = 0.0;
};

// The summary of per-course frame counts; all zero for no course.
ChampionScore summariseScore(const std::vector<long>& frames, long maxFrames);
