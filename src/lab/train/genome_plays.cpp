/*
 * Counts how many frames one genome lasts on each of many courses, spreading the work over
 * threads. The network is planned once; if there are enough courses and the plan fits, batches of
 * lanes share it, and otherwise each course is played alone.
 */
#include "lab/train/genome_plays.h"

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include <algorithm>

#include "game/lane_play.h"
#include "game/play_alone.h"
#include "neat/network/network_plan.h"

namespace {

// Below this many courses a batch would mostly step empty lanes, and each
// course alone is quicker.
constexpr std::size_t kMinLaneCourses = 4;

}  // namespace

std::vector<long> playOnCourses(const neat::Genome& genome, const neat::Config& config,
                                const Course* courses, std::size_t count, long maxFrames) {
    // Sized in full before any task starts: the tasks write to separate elements and the lanes
    // keep pointers to them, so it must not grow later.
    std::vector<long> frames(count, 0);
    neat::NetworkPlan plan;
    neat::planNetwork(genome, config.genome, plan);
    if (count >= kMinLaneCourses && lanePlaySupported() && playableInLanes(plan)) {
        // Rounds up, so a remainder gets a batch of its own, which the minimum below cuts short.
        // With 8 lanes, 20 courses would make 3 batches, the last of 4.
        const std::size_t batches = (count + neat::kBatchLanes - 1) / neat::kBatchLanes;
        tbb::parallel_for(std::size_t{0}, batches, [&](std::size_t batch) {
            const std::size_t first = batch * neat::kBatchLanes;
            const std::size_t last = std::min(count, first + neat::kBatchLanes);
            std::vector<LanePlay> plays;
            for (std::size_t i = first; i < last; ++i) {
                plays.push_back(LanePlay{&plan, &courses[i], &frames[i]});
            }
            PlayQueue queue(plays.size());
            playInLanes(plays, queue, maxFrames);
        });
        return frames;
    }
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, count, 1),
                      [&](const tbb::blocked_range<std::size_t>& range) {
                          // Each range plays its own copy, so no two threads share a player.
                          neat::Genome player = genome;
                          for (std::size_t i = range.begin(); i != range.end(); ++i) {
                              frames[i] = playAlone(player, config, courses[i], maxFrames).frames;
                          }
                      });
    return frames;
}
