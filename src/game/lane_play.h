#pragma once

#include <atomic>
#include <cstddef>
#include <vector>

#include "game/course.h"
#include "neat/network/evaluation_kernels.h"
#include "neat/network/network_plan.h"

namespace game {

// Many plays of genomes alone on courses, played kBatchLanes (16) at a time: each lane
// of a neat::NetworkBatch carries one ball on its own course, the balls'
// frame logic runs across the lanes in vector registers and feeds the
// batch's input rows directly. When a lane's ball leaves, the lane takes the
// next play, so the lanes stay busy however long each play lasts; once the
// queue is empty, the balls left are gathered into the first lanes, so the
// last long plays do not pay for every lane. Every play ends with exactly
// the frames playAlone would give it, whichever lane or thread plays it.

// One genome's play of one course.
struct LanePlay {
    const neat::NetworkPlan* plan;
    const Course* course;
    long* frames;  // receives the frames its ball took part in
};

// Hands the plays of a list out one at a time, to any number of threads.
class PlayQueue {
  public:
    explicit PlayQueue(std::size_t count) : count_(count) {}

    // The next play's index; false once every play has been handed out.
    bool take(std::size_t& index) {
        index = next_.fetch_add(1, std::memory_order_relaxed);
        return index < count_;
    }

  private:
    std::atomic<std::size_t> next_{0};
    std::size_t count_;
};

// Whether plays of `plan` can go into lanes: a network that takes the
// sensor values and that neat::NetworkBatch can batch.
bool canPlayInLanes(const neat::NetworkPlan& plan);

// Plays the plays `queue` hands out from `plays` until it has none left and
// every lane has finished, each to at most `maxFrames` frames, with the
// chosen vector target (neat/network/vector_targets.h). Every plan must
// canPlayInLanes and be of one shape, and every course must hold
// obstaclesForFrames(maxFrames) obstacles. Several threads may play from one
// queue at once.
void playInLanes(const std::vector<LanePlay>& plays, PlayQueue& queue, long maxFrames);

// The fitness of a play of each of these frame counts: FITNESS_PER_FRAME
// added frame by frame from 0, as the world credits a ball, so the sums are
// those of playAlone to the bit.
std::vector<double> fitnessOfFrames(const std::vector<long>& frames);

}  // namespace game
