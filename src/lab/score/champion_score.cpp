/*
 * Reduces the frame counts of the played courses to a few figures: how many reached the cap, and
 * the median, a low percentile and the mean, worked out on a sorted copy so the caller's order is
 * kept.
 */
#include "lab/score/champion_score.h"

#include <algorithm>
#include <cstddef>

#include "game/run_rules.h"

namespace lab {

ChampionScore summariseScore(const std::vector<long>& frames, long maxFrames) {
    ChampionScore score;
    if (frames.empty()) {
        return score;
    }
    std::vector<long> sorted = frames;
    std::sort(sorted.begin(), sorted.end());
    const std::size_t n = sorted.size();
    score.courses = static_cast<int>(n);
    double total = 0.0;
    for (const long f : sorted) {
        score.survived += game::survivedCourse(f, maxFrames) ? 1 : 0;
        total += static_cast<double>(f);
    }
    score.survivedShare = static_cast<double>(score.survived) / static_cast<double>(n);
    score.medianFrames =
        n % 2 == 1
            ? static_cast<double>(sorted[n / 2])
            : (static_cast<double>(sorted[n / 2 - 1]) + static_cast<double>(sorted[n / 2])) / 2.0;
    // With n = 25 the rank is 34 / 10 = 3, so sorted[2] is taken; with n = 1 it is 1, the only
    // value.
    const std::size_t rank = (n + 9) / 10;  // ceil(n / 10), at least 1
    score.percentile10 = static_cast<double>(sorted[rank - 1]);
    score.meanFrames = total / static_cast<double>(n);
    return score;
}

}  // namespace lab
