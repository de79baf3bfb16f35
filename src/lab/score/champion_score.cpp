#include "lab/score/champion_score.h"

#include <algorithm>
#include <cstddef>

#include "game/course.h"
#include "game/lane_play.h"
#include "game/play_alone.h"
#include "neat/network/network_plan.h"

namespace {

// The courses of one round of plays in lanes take at most this much memory:
// at 20,000 frames a course is 1 KiB, but the cap may be set far higher.
constexpr std::size_t kCourseBytesPerRound = std::size_t{64} << 20;

// The genome on every course in lanes, one network on many courses at once,
// the courses drawn in rounds in course order; false, having played
// nothing, when the rounds would be too small to fill the lanes.
bool playInLanesByRounds(const neat::NetworkPlan& plan, RandomSource& courseRandom, int courses,
                         long maxFrames, std::vector<long>& frames,
                         const std::function<void(int done)>& played) {
    const std::size_t courseBytes = obstaclesForFrames(maxFrames) * sizeof(ObstacleShape);
    const std::size_t round = kCourseBytesPerRound / courseBytes;
    if (round < neat::kBatchLanes) {
        return false;
    }
    const auto total = static_cast<std::size_t>(courses);
    frames.assign(total, 0);
    for (std::size_t first = 0; first < total; first += round) {
        const std::size_t count = std::min(round, total - first);
        std::vector<Course> drawn;
        std::vector<LanePlay> plays;
        drawn.reserve(count);
        for (std::size_t i = 0; i < count; ++i) {
            drawn.push_back(drawCourse(courseRandom, maxFrames));
            plays.push_back(LanePlay{&plan, &drawn.back(), &frames[first + i]});
        }
        PlayQueue queue(plays.size());
        playInLanes(plays, queue, maxFrames);
        if (played) {
            played(static_cast<int>(first + count));
        }
    }
    return true;
}

}  // namespace

std::vector<long> playCourses(const neat::Genome& genome, const neat::Config& config,
                              RandomSource& courseRandom, int courses, long maxFrames,
                              const std::function<void(int done)>& played) {
    std::vector<long> frames;
    if (courses <= 0) {
        return frames;
    }
    neat::NetworkPlan plan;
    neat::planNetwork(genome, config.genome, plan);
    if (lanePlaySupported() && playableInLanes(plan) &&
        static_cast<std::size_t>(courses) >= neat::kBatchLanes &&
        playInLanesByRounds(plan, courseRandom, courses, maxFrames, frames, played)) {
        return frames;
    }
    neat::Genome player = genome;
    for (int i = 0; i < courses; ++i) {
        const Course course = drawCourse(courseRandom, maxFrames);
        frames.push_back(playAlone(player, config, course, maxFrames).frames);
        if (played) {
            played(i + 1);
        }
    }
    return frames;
}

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
        score.survived += f >= maxFrames ? 1 : 0;
        total += static_cast<double>(f);
    }
    score.survivedShare = static_cast<double>(score.survived) / static_cast<double>(n);
    score.medianFrames =
        n % 2 == 1
            ? static_cast<double>(sorted[n / 2])
            : (static_cast<double>(sorted[n / 2 - 1]) + static_cast<double>(sorted[n / 2])) / 2.0;
    const std::size_t rank = (n + 9) / 10;  // ceil(n / 10), at least 1
    score.percentile10 = static_cast<double>(sorted[rank - 1]);
    score.meanFrames = total / static_cast<double>(n);
    return score;
}
