#pragma once

#include <vector>

namespace lab {

// How long one genome survived on courses it had never seen (played by
// game::playGenomeOnDrawnCourses): a score of a trained champion that does
// not depend on the course it was trained on.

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

}  // namespace lab
