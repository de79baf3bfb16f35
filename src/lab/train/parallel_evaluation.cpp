#include "lab/train/parallel_evaluation.h"

#include <tbb/blocked_range.h>
#include <tbb/global_control.h>
#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <deque>
#include <memory>
#include <unordered_map>

#include "game/lane_play.h"
#include "game/play_alone.h"
#include "lab/train/kin_groups.h"
#include "neat/network/network_plan.h"
#include "neat/network/shape_union.h"

namespace {

// A shape with fewer plays than this looks for kin to share its lanes
// with: lanes that wait for a play of their shape would do the work of
// many for one.
constexpr std::size_t kMinLanePlays = neat::kBatchLanes;
// A genome that found no kin still plays its courses in lanes of its own
// when it has at least this many: even a batch with a few lanes idle steps
// a network several times faster than the network stepped alone.
constexpr std::size_t kMinOwnLanePlays = 4;

long long sumOf(const std::vector<long>& frames) {
    long long sum = 0;
    for (const long f : frames) {
        sum += f;
    }
    return sum;
}

// Every genome alone, one genome per task: a genome that passes many pipes
// costs thousands of times more than one that falls at once, so chunks
// would balance badly.
long long evaluateAlone(const neat::GenomeList& genomes, const neat::Config& config,
                        const std::vector<Course>& courses, long maxFrames,
                        std::vector<long>& playFrames) {
    std::vector<long long> frames(genomes.size(), 0);
    const std::size_t k = courses.size();
    playFrames.assign(genomes.size() * k, 0);
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, genomes.size(), 1),
                      [&](const tbb::blocked_range<std::size_t>& range) {
                          for (std::size_t i = range.begin(); i != range.end(); ++i) {
                              neat::Genome& genome = *genomes[i].second;
                              double total = 0.0;
                              for (std::size_t c = 0; c < k; ++c) {
                                  const CoursePlay play =
                                      playAlone(genome, config, courses[c], maxFrames);
                                  total += play.fitness;
                                  frames[i] += play.frames;
                                  playFrames[i * k + c] = play.frames;
                              }
                              genome.fitness = total;
                          }
                      });
    long long sum = 0;
    for (const long long f : frames) {
        sum += f;
    }
    return sum;
}

// The plays of the genomes of one shape.
struct ShapeGroup {
    std::vector<std::size_t> genomes;
    std::vector<LanePlay> plays;
    std::unique_ptr<PlayQueue> queue;
};

std::size_t threadsAvailable() {
    const auto allowed =
        tbb::global_control::active_value(tbb::global_control::max_allowed_parallelism);
    const auto arena = static_cast<std::size_t>(tbb::this_task_arena::max_concurrency());
    return std::max<std::size_t>(1, std::min(allowed, arena));
}

}  // namespace

long long evaluateOnCourses(const neat::GenomeList& genomes, const neat::Config& config,
                            const std::vector<Course>& courses, long maxFrames, EvaluationPath path,
                            std::vector<long>* playFrames) {
    std::vector<long> unused;
    std::vector<long>& frames = playFrames != nullptr ? *playFrames : unused;
    const bool coursesLongEnough =
        std::all_of(courses.begin(), courses.end(), [maxFrames](const Course& course) {
            return course.size() >= obstaclesForFrames(maxFrames);
        });
    if (path == EvaluationPath::Alone || !lanePlaySupported() || courses.empty() ||
        !coursesLongEnough) {
        return evaluateAlone(genomes, config, courses, maxFrames, frames);
    }

    const std::size_t n = genomes.size();
    // Kept from one generation to the next with their storage, so that
    // planning 10,000 networks allocates nothing once the first is done.
    // A reference, so that the tasks on other threads reach this thread's
    // list and not their own.
    thread_local std::vector<neat::NetworkPlan> kept;
    std::vector<neat::NetworkPlan>& plans = kept;
    if (plans.size() < n) {
        plans.resize(n);
    }
    // Each genome's shape is told on the thread that plans it, against the
    // first genome's, the shape of nearly every genome of a run that does
    // not grow structure: so that the grouping left to one thread below is
    // a look at one flag per genome. The others carry their shape's hash.
    enum class Shape : unsigned char { First, Other, Alone };
    std::vector<Shape> shapes(n, Shape::Other);
    std::vector<std::size_t> hashes(n, 0);
    if (n > 0) {
        neat::planNetwork(*genomes[0].second, config.genome, plans[0]);
    }
    const bool firstPlayable = n > 0 && playableInLanes(plans[0]);
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, n, 16),
                      [&](const tbb::blocked_range<std::size_t>& range) {
                          for (std::size_t i = range.begin(); i != range.end(); ++i) {
                              neat::NetworkPlan& plan = plans[i];
                              if (i != 0) {
                                  neat::planNetwork(*genomes[i].second, config.genome, plan);
                              }
                              if (!playableInLanes(plan)) {
                                  shapes[i] = Shape::Alone;
                              } else if (firstPlayable && neat::sameShape(plans[0], plan)) {
                                  shapes[i] = Shape::First;
                              } else {
                                  hashes[i] = neat::shapeHash(plan);
                              }
                          }
                      });

    // Genomes grouped by the shape of their networks, in genome order.
    std::vector<ShapeGroup> groups;
    if (firstPlayable) {
        groups.emplace_back();
    }
    std::unordered_multimap<std::size_t, std::size_t> groupOfHash;
    std::vector<std::size_t> alone;
    for (std::size_t i = 0; i < n; ++i) {
        if (shapes[i] == Shape::Alone) {
            alone.push_back(i);
            continue;
        }
        if (shapes[i] == Shape::First) {
            groups.front().genomes.push_back(i);
            continue;
        }
        const std::size_t hash = hashes[i];
        std::size_t group = groups.size();
        const auto [first, last] = groupOfHash.equal_range(hash);
        for (auto entry = first; entry != last; ++entry) {
            if (neat::sameShape(plans[groups[entry->second].genomes.front()], plans[i])) {
                group = entry->second;
                break;
            }
        }
        if (group == groups.size()) {
            groups.emplace_back();
            groupOfHash.emplace(hash, group);
        }
        groups[group].genomes.push_back(i);
    }

    const std::size_t k = courses.size();
    frames.assign(n * k, 0);
    std::vector<ShapeGroup*> laneGroups;
    for (ShapeGroup& group : groups) {
        if (group.genomes.size() * k < kMinLanePlays) {
            alone.insert(alone.end(), group.genomes.begin(), group.genomes.end());
            continue;
        }
        for (const std::size_t i : group.genomes) {
            for (std::size_t c = 0; c < k; ++c) {
                group.plays.push_back(LanePlay{&plans[i], &courses[c], &frames[i * k + c]});
            }
        }
        group.queue = std::make_unique<PlayQueue>(group.plays.size());
        laneGroups.push_back(&group);
    }
    std::sort(alone.begin(), alone.end());

    // Genomes of rare shapes share lanes with near kin, each padded to the
    // union of their structures; the plays' plans are the padded ones.
    std::vector<std::size_t> rare;
    for (const std::size_t i : alone) {
        if (playableInLanes(plans[i])) {
            rare.push_back(i);
        }
    }
    std::deque<ShapeGroup> kinGroups;
    std::vector<bool> inKinGroup(n, false);
    std::vector<const neat::Genome*> kin;
    std::vector<neat::Genome> padded;
    const std::size_t minKin = (kMinLanePlays + k - 1) / k;
    std::vector<std::vector<std::size_t>> pending = gatherKin(genomes, rare, minKin);
    std::reverse(pending.begin(), pending.end());
    while (!pending.empty()) {
        const std::vector<std::size_t> members = std::move(pending.back());
        pending.pop_back();
        kin.clear();
        for (const std::size_t i : members) {
            kin.push_back(genomes[i].second);
        }
        bool oneShape = neat::padToUnion(kin, padded);
        for (std::size_t j = 0; j < members.size() && oneShape; ++j) {
            neat::NetworkPlan& plan = plans[members[j]];
            neat::planNetwork(padded[j], config.genome, plan);
            oneShape = playableInLanes(plan) && neat::sameShape(plans[members.front()], plan);
        }
        if (!oneShape) {
            // Kin whose links cross into a cycle: halves may still pad.
            const std::size_t half = members.size() / 2;
            if (half >= minKin) {
                pending.emplace_back(members.begin() + static_cast<std::ptrdiff_t>(half),
                                     members.end());
                pending.emplace_back(members.begin(),
                                     members.begin() + static_cast<std::ptrdiff_t>(half));
            }
            continue;
        }
        ShapeGroup& group = kinGroups.emplace_back();
        for (const std::size_t i : members) {
            inKinGroup[i] = true;
            for (std::size_t c = 0; c < k; ++c) {
                group.plays.push_back(LanePlay{&plans[i], &courses[c], &frames[i * k + c]});
            }
        }
        group.queue = std::make_unique<PlayQueue>(group.plays.size());
        laneGroups.push_back(&group);
    }
    alone.erase(std::remove_if(alone.begin(), alone.end(),
                               [&inKinGroup](std::size_t i) { return inKinGroup[i]; }),
                alone.end());

    // Those left, planned again from their own genomes (a failed padding
    // left its plan behind), play in lanes of their own where they can.
    std::vector<std::size_t> unbatched;
    for (const std::size_t i : alone) {
        neat::NetworkPlan& plan = plans[i];
        neat::planNetwork(*genomes[i].second, config.genome, plan);
        if (k < kMinOwnLanePlays || !playableInLanes(plan)) {
            unbatched.push_back(i);
            continue;
        }
        ShapeGroup& group = kinGroups.emplace_back();
        for (std::size_t c = 0; c < k; ++c) {
            group.plays.push_back(LanePlay{&plan, &courses[c], &frames[i * k + c]});
        }
        group.queue = std::make_unique<PlayQueue>(group.plays.size());
        laneGroups.push_back(&group);
    }
    alone.swap(unbatched);

    // Every thread takes plays from the groups in turn, then genomes to
    // play alone; whichever thread plays a play, its frames are the same.
    std::atomic<std::size_t> nextAlone{0};
    const std::size_t threads = threadsAvailable();
    tbb::parallel_for(std::size_t{0}, threads, [&](std::size_t) {
        for (ShapeGroup* group : laneGroups) {
            playInLanes(group->plays, *group->queue, maxFrames);
        }
        for (std::size_t next = nextAlone++; next < alone.size(); next = nextAlone++) {
            const std::size_t i = alone[next];
            neat::Genome& genome = *genomes[i].second;
            for (std::size_t c = 0; c < k; ++c) {
                frames[i * k + c] = playAlone(genome, config, courses[c], maxFrames).frames;
            }
        }
    });

    const std::vector<double> fitness = fitnessOfFrames(frames);
    for (std::size_t i = 0; i < n; ++i) {
        double total = 0.0;
        for (std::size_t c = 0; c < k; ++c) {
            total += fitness[i * k + c];
        }
        genomes[i].second->fitness = total;
    }
    return sumOf(frames);
}
