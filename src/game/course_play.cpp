#include "game/course_play.h"

#include <tbb/blocked_range.h>
#include <tbb/global_control.h>
#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>

#include <algorithm>
#include <atomic>
#include <deque>
#include <memory>
#include <unordered_map>
#include <utility>

#include "game/kin_groups.h"
#include "game/lane_play.h"
#include "game/play_alone.h"
#include "neat/network/shape_union.h"

namespace game {

namespace {

// A shape with fewer plays than a batch has lanes looks for kin to share
// its lanes with: lanes that wait for a play of their shape would do the
// work of many for one.
constexpr std::size_t kFullBatch = neat::kBatchLanes;

long long sumOf(const std::vector<long>& frames) {
    long long sum = 0;
    for (const long f : frames) {
        sum += f;
    }
    return sum;
}

std::size_t threadsAvailable() {
    const auto allowed =
        tbb::global_control::active_value(tbb::global_control::max_allowed_parallelism);
    const auto arena = static_cast<std::size_t>(tbb::this_task_arena::max_concurrency());
    return std::max<std::size_t>(1, std::min(allowed, arena));
}

// Each genome's fitness: the sum of its courses' fitness, in course order.
void creditFitness(const neat::GenomeList& genomes, std::size_t courses,
                   const std::vector<long>& frames) {
    const std::vector<double> fitness = fitnessOfFrames(frames);
    for (std::size_t i = 0; i < genomes.size(); ++i) {
        double total = 0.0;
        for (std::size_t c = 0; c < courses; ++c) {
            total += fitness[i * courses + c];
        }
        genomes[i].second->fitness = total;
    }
}

// The one loop of a genome alone on courses: `count` courses from
// `courses`, each play's frames to `frames`, in course order.
void playGenomeAloneOn(neat::Genome& genome, const neat::Config& config, const Course* courses,
                       std::size_t count, long maxFrames, long* frames) {
    for (std::size_t c = 0; c < count; ++c) {
        frames[c] = playAlone(genome, config, courses[c], maxFrames).frames;
    }
}

// Every genome alone, one genome per task: a genome that passes many pipes
// costs thousands of times more than one that falls at once, so chunks
// would balance badly.
void playEveryGenomeAlone(const neat::GenomeList& genomes, const neat::Config& config,
                          const std::vector<Course>& courses, long maxFrames,
                          std::vector<long>& frames) {
    const std::size_t k = courses.size();
    frames.assign(genomes.size() * k, 0);
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, genomes.size(), 1),
                      [&](const tbb::blocked_range<std::size_t>& range) {
                          for (std::size_t i = range.begin(); i != range.end(); ++i) {
                              playGenomeAloneOn(*genomes[i].second, config, courses.data(), k,
                                                maxFrames, &frames[i * k]);
                          }
                      });
}

// Draws `count` courses from `courseRandom` in rounds that take at most
// `roundBytes` together, at least one course a round, and hands each round
// to `play` with the place of its first course.
void drawInRounds(
    RandomSource& courseRandom, std::size_t count, long maxFrames, std::size_t roundBytes,
    const std::function<void(const std::vector<Course>& round, std::size_t first)>& play) {
    const std::size_t round = std::max<std::size_t>(1, coursesFitting(maxFrames, roundBytes));
    std::vector<Course> drawn;
    for (std::size_t first = 0; first < count; first += round) {
        const std::size_t size = std::min(round, count - first);
        drawn.clear();
        for (std::size_t i = 0; i < size; ++i) {
            drawn.push_back(drawCourse(courseRandom, maxFrames));
        }
        play(drawn, first);
    }
}

// The plays of genomes whose networks have one shape, to be played in
// lanes, and the queue that hands them out to the threads.
struct LaneGroup {
    std::vector<std::size_t> genomes;
    std::vector<LanePlay> plays;
    std::unique_ptr<PlayQueue> queue;
};

// A generation on its way through the steps below.
struct GenerationInLanes {
    const neat::GenomeList& genomes;
    const neat::Config& config;
    const std::vector<Course>& courses;
    long maxFrames;
    std::vector<long>& frames;
    std::vector<neat::NetworkPlan>& plans;
    // The groups by shape, then those of padded kin and of lone genomes:
    // deques, so that the pointers in `inLanes` stay valid as they grow.
    std::deque<LaneGroup> shapeGroups;
    std::deque<LaneGroup> otherGroups;
    std::vector<LaneGroup*> inLanes;
    // Genomes not (yet) in any group's lanes, in genome order.
    std::vector<std::size_t> alone;

    void putInLanes(LaneGroup& group, const std::vector<std::size_t>& members) {
        const std::size_t k = courses.size();
        for (const std::size_t i : members) {
            for (std::size_t c = 0; c < k; ++c) {
                group.plays.push_back(LanePlay{&plans[i], &courses[c], &frames[i * k + c]});
            }
        }
        group.queue = std::make_unique<PlayQueue>(group.plays.size());
        inLanes.push_back(&group);
    }
};

// Plans every genome's network on the threads, and groups the genomes by the
// shape of their networks, in genome order; those the lanes cannot take go
// to `alone`. Each genome's shape is told on the thread that plans it,
// against the first genome's, the shape of nearly every genome of a run that
// does not grow structure: so that the grouping left to one thread is a look
// at one flag per genome. The others carry their shape's hash.
void groupByShape(GenerationInLanes& play) {
    const std::size_t n = play.genomes.size();
    std::vector<neat::NetworkPlan>& plans = play.plans;
    enum class Shape : unsigned char { First, Other, Alone };
    std::vector<Shape> shapes(n, Shape::Other);
    std::vector<std::size_t> hashes(n, 0);
    neat::planNetwork(*play.genomes[0].second, play.config.genome, plans[0]);
    const bool firstPlayable = canPlayInLanes(plans[0]);
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, n, 16),
                      [&](const tbb::blocked_range<std::size_t>& range) {
                          for (std::size_t i = range.begin(); i != range.end(); ++i) {
                              neat::NetworkPlan& plan = plans[i];
                              if (i != 0) {
                                  neat::planNetwork(*play.genomes[i].second, play.config.genome,
                                                    plan);
                              }
                              if (!canPlayInLanes(plan)) {
                                  shapes[i] = Shape::Alone;
                              } else if (firstPlayable && neat::sameShape(plans[0], plan)) {
                                  shapes[i] = Shape::First;
                              } else {
                                  hashes[i] = neat::shapeHash(plan);
                              }
                          }
                      });

    if (firstPlayable) {
        play.shapeGroups.emplace_back();
    }
    std::unordered_multimap<std::size_t, std::size_t> groupOfHash;
    for (std::size_t i = 0; i < n; ++i) {
        if (shapes[i] == Shape::Alone) {
            play.alone.push_back(i);
            continue;
        }
        if (shapes[i] == Shape::First) {
            play.shapeGroups.front().genomes.push_back(i);
            continue;
        }
        const std::size_t hash = hashes[i];
        std::size_t group = play.shapeGroups.size();
        const auto [first, last] = groupOfHash.equal_range(hash);
        for (auto entry = first; entry != last; ++entry) {
            if (neat::sameShape(plans[play.shapeGroups[entry->second].genomes.front()], plans[i])) {
                group = entry->second;
                break;
            }
        }
        if (group == play.shapeGroups.size()) {
            play.shapeGroups.emplace_back();
            groupOfHash.emplace(hash, group);
        }
        play.shapeGroups[group].genomes.push_back(i);
    }
}

// Shapes with a batch's worth of plays take lanes of their own; the genomes
// of the others wait, with those the lanes cannot take, for kin.
void fillBatchesByShape(GenerationInLanes& play) {
    const std::size_t k = play.courses.size();
    for (LaneGroup& group : play.shapeGroups) {
        if (group.genomes.size() * k < kFullBatch) {
            play.alone.insert(play.alone.end(), group.genomes.begin(), group.genomes.end());
        } else {
            play.putInLanes(group, group.genomes);
        }
    }
    std::sort(play.alone.begin(), play.alone.end());
}

// Genomes of rare shapes share lanes with near kin, each padded to the union
// of their structures; the plays' plans are the padded ones.
void padKin(GenerationInLanes& play) {
    const std::size_t k = play.courses.size();
    std::vector<neat::NetworkPlan>& plans = play.plans;
    std::vector<std::size_t> rare;
    for (const std::size_t i : play.alone) {
        if (canPlayInLanes(plans[i])) {
            rare.push_back(i);
        }
    }
    std::vector<bool> inKinGroup(play.genomes.size(), false);
    std::vector<const neat::Genome*> kin;
    std::vector<neat::Genome> padded;
    const std::size_t minKin = (kFullBatch + k - 1) / k;
    std::vector<std::vector<std::size_t>> pending = gatherKin(play.genomes, rare, minKin);
    std::reverse(pending.begin(), pending.end());
    while (!pending.empty()) {
        const std::vector<std::size_t> members = std::move(pending.back());
        pending.pop_back();
        kin.clear();
        for (const std::size_t i : members) {
            kin.push_back(play.genomes[i].second);
        }
        bool oneShape = neat::padToUnion(kin, padded);
        for (std::size_t j = 0; j < members.size() && oneShape; ++j) {
            neat::NetworkPlan& plan = plans[members[j]];
            neat::planNetwork(padded[j], play.config.genome, plan);
            oneShape = canPlayInLanes(plan) && neat::sameShape(plans[members.front()], plan);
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
        for (const std::size_t i : members) {
            inKinGroup[i] = true;
        }
        play.putInLanes(play.otherGroups.emplace_back(), members);
    }
    play.alone.erase(std::remove_if(play.alone.begin(), play.alone.end(),
                                    [&inKinGroup](std::size_t i) { return inKinGroup[i]; }),
                     play.alone.end());
}

// Those without kin, planned again from their own genomes (a failed padding
// left its plan behind), play in lanes of their own where the one rule
// allows; only the rest play alone.
void giveLoneGenomesLanes(GenerationInLanes& play) {
    std::vector<std::size_t> unbatched;
    for (const std::size_t i : play.alone) {
        neat::NetworkPlan& plan = play.plans[i];
        neat::planNetwork(*play.genomes[i].second, play.config.genome, plan);
        if (shouldPlayInLanes(plan, play.courses.size())) {
            play.putInLanes(play.otherGroups.emplace_back(), {i});
        } else {
            unbatched.push_back(i);
        }
    }
    play.alone.swap(unbatched);
}

// Every thread takes plays from the groups in turn, then genomes to play
// alone; whichever thread plays a play, its frames are the same.
void playOnThreads(GenerationInLanes& play) {
    const std::size_t k = play.courses.size();
    std::atomic<std::size_t> nextAlone{0};
    tbb::parallel_for(std::size_t{0}, threadsAvailable(), [&](std::size_t) {
        for (LaneGroup* group : play.inLanes) {
            playInLanes(group->plays, *group->queue, play.maxFrames);
        }
        for (std::size_t next = nextAlone++; next < play.alone.size(); next = nextAlone++) {
            const std::size_t i = play.alone[next];
            playGenomeAloneOn(*play.genomes[i].second, play.config, play.courses.data(), k,
                              play.maxFrames, &play.frames[i * k]);
        }
    });
}

}  // namespace

bool shouldPlayInLanes(const neat::NetworkPlan& plan, std::size_t plays) {
    return plays >= kMinLanePlays && canPlayInLanes(plan);
}

namespace {

// Every play of a generation, each play's frames to `frames` (genome g's
// play of course c at [g * courses.size() + c]); credits no fitness.
void playEveryPlay(const neat::GenomeList& genomes, const neat::Config& config,
                   const std::vector<Course>& courses, long maxFrames, PlayPath path,
                   std::vector<long>& frames) {
    const bool coursesLongEnough =
        std::all_of(courses.begin(), courses.end(), [maxFrames](const Course& course) {
            return course.size() >= obstaclesForFrames(maxFrames);
        });
    if (path == PlayPath::Alone || courses.empty() || genomes.empty() || !coursesLongEnough) {
        playEveryGenomeAlone(genomes, config, courses, maxFrames, frames);
    } else {
        // Kept from one generation to the next with their storage, so that
        // planning 10,000 networks allocates nothing once the first is done.
        // A reference, so that the tasks on other threads reach this
        // thread's list and not their own.
        thread_local std::vector<neat::NetworkPlan> kept;
        if (kept.size() < genomes.size()) {
            kept.resize(genomes.size());
        }
        frames.assign(genomes.size() * courses.size(), 0);
        GenerationInLanes play{genomes, config, courses, maxFrames, frames, kept, {}, {}, {}, {}};
        groupByShape(play);
        fillBatchesByShape(play);
        padKin(play);
        giveLoneGenomesLanes(play);
        playOnThreads(play);
    }
}

}  // namespace

long long playGeneration(const neat::GenomeList& genomes, const neat::Config& config,
                         const std::vector<Course>& courses, long maxFrames, PlayPath path,
                         std::vector<long>* playFrames) {
    std::vector<long> unused;
    std::vector<long>& frames = playFrames != nullptr ? *playFrames : unused;
    playEveryPlay(genomes, config, courses, maxFrames, path, frames);
    creditFitness(genomes, courses.size(), frames);
    return sumOf(frames);
}

long long playGenerationOnDrawnCourses(const neat::GenomeList& genomes, const neat::Config& config,
                                       RandomSource& courseRandom, int count, long maxFrames,
                                       std::size_t roundBytes) {
    const auto k = static_cast<std::size_t>(std::max(count, 0));
    std::vector<long> frames(genomes.size() * k, 0);
    std::vector<long> roundFrames;
    drawInRounds(
        courseRandom, k, maxFrames, roundBytes,
        [&](const std::vector<Course>& round, std::size_t first) {
            playEveryPlay(genomes, config, round, maxFrames, PlayPath::Fastest, roundFrames);
            for (std::size_t g = 0; g < genomes.size(); ++g) {
                std::copy_n(&roundFrames[g * round.size()], round.size(), &frames[g * k + first]);
            }
        });
    creditFitness(genomes, k, frames);
    return sumOf(frames);
}

std::vector<std::vector<long>> playGenomesOnCourses(const std::vector<GenomeOnCourses>& plays,
                                                    const neat::Config& config, long maxFrames) {
    // A task is one batch's worth of one entry's courses: in lanes, or one
    // after another by a genome that plays alone.
    struct Task {
        std::size_t entry;
        std::size_t first;
        std::size_t last;
        bool inLanes;
    };
    std::vector<std::vector<long>> frames(plays.size());
    std::vector<neat::NetworkPlan> plans(plays.size());
    std::vector<Task> tasks;
    for (std::size_t e = 0; e < plays.size(); ++e) {
        const GenomeOnCourses& entry = plays[e];
        frames[e].assign(entry.count, 0);
        neat::planNetwork(*entry.genome, config.genome, plans[e]);
        const bool inLanes = shouldPlayInLanes(plans[e], entry.count);
        for (std::size_t first = 0; first < entry.count; first += neat::kBatchLanes) {
            tasks.push_back(
                Task{e, first, std::min(entry.count, first + neat::kBatchLanes), inLanes});
        }
    }
    const auto playTask = [&](const Task& task, std::vector<LanePlay>& lanePlays) {
        const GenomeOnCourses& entry = plays[task.entry];
        long* out = frames[task.entry].data();
        if (task.inLanes) {
            lanePlays.clear();
            for (std::size_t i = task.first; i < task.last; ++i) {
                lanePlays.push_back(LanePlay{&plans[task.entry], &entry.courses[i], &out[i]});
            }
            PlayQueue queue(lanePlays.size());
            playInLanes(lanePlays, queue, maxFrames);
        } else {
            neat::Genome player = *entry.genome;
            playGenomeAloneOn(player, config, entry.courses + task.first, task.last - task.first,
                              maxFrames, &out[task.first]);
        }
    };
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, tasks.size(), 1),
                      [&](const tbb::blocked_range<std::size_t>& range) {
                          std::vector<LanePlay> lanePlays;
                          for (std::size_t t = range.begin(); t != range.end(); ++t) {
                              playTask(tasks[t], lanePlays);
                          }
                      });
    return frames;
}

std::vector<long> playGenomeOnCourses(const neat::Genome& genome, const neat::Config& config,
                                      const Course* courses, std::size_t count, long maxFrames) {
    return std::move(
        playGenomesOnCourses({GenomeOnCourses{&genome, courses, count}}, config, maxFrames)
            .front());
}

std::vector<std::vector<long>> playGenomesOnDrawnCourses(
    const std::vector<const neat::Genome*>& genomes, const neat::Config& config,
    RandomSource& courseRandom, int count, long maxFrames, std::size_t roundBytes) {
    const auto each = static_cast<std::size_t>(std::max(count, 0));
    std::vector<std::vector<long>> frames(genomes.size());
    if (each == 0) {
        return frames;
    }
    // Course n of the draw is course n % each of genome n / each; a round
    // may end inside one genome's courses.
    std::vector<GenomeOnCourses> plays;
    drawInRounds(courseRandom, genomes.size() * each, maxFrames, roundBytes,
                 [&](const std::vector<Course>& round, std::size_t first) {
                     plays.clear();
                     for (std::size_t n = first; n < first + round.size();) {
                         const std::size_t g = n / each;
                         const std::size_t last = std::min(first + round.size(), (g + 1) * each);
                         plays.push_back(GenomeOnCourses{genomes[g], &round[n - first], last - n});
                         n = last;
                     }
                     const std::vector<std::vector<long>> played =
                         playGenomesOnCourses(plays, config, maxFrames);
                     std::size_t n = first;
                     for (const std::vector<long>& entry : played) {
                         frames[n / each].insert(frames[n / each].end(), entry.begin(),
                                                 entry.end());
                         n += entry.size();
                     }
                 });
    return frames;
}

std::vector<long> playGenomeOnDrawnCourses(const neat::Genome& genome, const neat::Config& config,
                                           RandomSource& courseRandom, int count, long maxFrames,
                                           const std::function<void(int done)>& played) {
    std::vector<long> frames;
    if (count <= 0) {
        return frames;
    }
    const auto total = static_cast<std::size_t>(count);
    frames.reserve(total);
    drawInRounds(courseRandom, total, maxFrames, kCourseBytesAtOnce,
                 [&](const std::vector<Course>& round, std::size_t first) {
                     const std::vector<long> roundFrames =
                         playGenomeOnCourses(genome, config, round.data(), round.size(), maxFrames);
                     frames.insert(frames.end(), roundFrames.begin(), roundFrames.end());
                     if (played) {
                         played(static_cast<int>(first + round.size()));
                     }
                 });
    return frames;
}

}  // namespace game
