#include "game/lane_play.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ostream>
#include <thread>
#include <vector>

#include "game/play_alone.h"
#include "neat/genome/innovation_tracker.h"
#include "neat/network/vector_targets.h"
#include "support/known_genomes.h"

namespace game {

// Plays in lanes held against playAlone, the world's own play: the same
// frames and the same fitness, to the bit, for every play.
namespace {

bool sameBits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Genomes of the shipped configuration as its first generations hold them:
// 4-8-1 networks of wide random weights, of which a few pass pipes.
std::vector<neat::Genome> shippedGenomes(const neat::Config& config, int count,
                                         RandomSource& random) {
    neat::InnovationTracker tracker = neat::InnovationTracker::forConfig(config.genome);
    std::vector<neat::Genome> genomes;
    for (int key = 0; key < count; ++key) {
        genomes.push_back(neat::Genome::createNew(key, config.genome, tracker, random));
    }
    return genomes;
}

// Networks of one connection and an identity output that hold the ball
// near a row: they meet many pipes, and their node takes the lane-by-lane
// path of a batch.
std::vector<neat::Genome> rowHolders(int count) {
    std::vector<neat::Genome> genomes;
    for (int key = 0; key < count; ++key) {
        genomes.push_back(jumpsBelowRow(key, 150.0 + 200.0 * key / count));
    }
    return genomes;
}

// Networks of one connection that jump once the ball's bottom comes within
// a margin of the lower pipe's top (the third sensor is that distance over
// the obstacles' spacing): by the margin, a ball passes one pipe or several.
// The first and the last of them jump in every frame or never, and fall at
// once.
std::vector<neat::Genome> pipeWatchers(int count) {
    std::vector<neat::Genome> genomes;
    for (int key = 0; key < count; ++key) {
        const double margin = key == 0 ? 3000.0 : key == count - 1 ? -3000.0 : 50.0 * key / count;
        neat::Genome genome = constantGenome(key, 0.5 + margin / 300.0);
        genome.connections[{-3, 0}] = neat::ConnectionGene{{-3, 0}, -1.0, true};
        genomes.push_back(genome);
    }
    return genomes;
}

struct LaneCase {
    const char* name;
    long maxFrames;
    int courses;
};

std::ostream& operator<<(std::ostream& out, const LaneCase& c) {
    return out << c.name;
}

class LanesAgainstAlone : public ::testing::TestWithParam<LaneCase> {};

// On every vector target this processor runs: the frame and the networks'
// kernels of each.
TEST_P(LanesAgainstAlone, EveryPlayGetsPlayAlonesFramesAndFitnessOnEveryTarget) {
    const LaneCase c = GetParam();
    const neat::Config config = neat::Config::load(ZINDLE_SHIPPED_CONFIG);
    RandomSource random(11);
    std::vector<Course> courses;
    for (int i = 0; i < c.courses; ++i) {
        courses.push_back(drawCourse(random, c.maxFrames));
    }
    int longPlays = 0;
    int capped = 0;
    for (std::vector<neat::Genome> genomes :
         {shippedGenomes(config, 150, random), rowHolders(37)}) {
        std::vector<neat::NetworkPlan> plans(genomes.size());
        std::vector<AlonePlay> alone;
        for (std::size_t i = 0; i < genomes.size(); ++i) {
            neat::planNetwork(genomes[i], config.genome, plans[i]);
            ASSERT_TRUE(canPlayInLanes(plans[i]));
            ASSERT_TRUE(neat::sameShape(plans[0], plans[i]));
            for (const Course& course : courses) {
                alone.push_back(playAlone(genomes[i], config, course, c.maxFrames));
            }
        }
        for (const AlonePlay& play : alone) {
            longPlays += play.frames > 300 ? 1 : 0;
            capped += play.frames == c.maxFrames ? 1 : 0;
        }
        for (const neat::VectorTarget target : neat::runnableVectorTargets()) {
            const std::string name = neat::vectorTargetName(target);
            std::vector<long> frames(genomes.size() * courses.size(), -1);
            std::vector<LanePlay> plays;
            for (std::size_t i = 0; i < genomes.size(); ++i) {
                for (std::size_t k = 0; k < courses.size(); ++k) {
                    plays.push_back(
                        LanePlay{&plans[i], &courses[k], &frames[i * courses.size() + k]});
                }
            }
            PlayQueue queue(plays.size());
            {
                const neat::VectorTargetScope only(target);
                playInLanes(plays, queue, c.maxFrames);
            }
            const std::vector<double> fitness = fitnessOfFrames(frames);
            for (std::size_t at = 0; at < alone.size(); ++at) {
                ASSERT_EQ(frames[at], alone[at].frames) << name << " play " << at;
                ASSERT_TRUE(sameBits(fitness[at], alone[at].fitness))
                    << name << " play " << at << ": " << fitness[at] << " against "
                    << alone[at].fitness;
            }
        }
    }
    // Long caps: plays that passed pipes are compared; short caps (before
    // the first pipe arrives): plays that reached the cap are.
    if (c.maxFrames > 300) {
        EXPECT_GT(longPlays, 10);
    } else {
        EXPECT_GT(capped, 10);
    }
}

INSTANTIATE_TEST_SUITE_P(Caps, LanesAgainstAlone,
                         ::testing::Values(LaneCase{"long", 6000, 3}, LaneCase{"capped", 250, 2},
                                           LaneCase{"one_course", 2500, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// Plays laid out in the queue so that the lanes' end game takes a given
// course: which lanes still hold a ball when the queue runs dry, and how
// many plays there are against the lanes.
struct EndGameCase {
    const char* name;
    // The plays in queue order, by rank of their length among the pool's
    // plays: 0 the shortest.
    std::vector<int> ranks;
    long maxFrames;
    int threads;
};

std::ostream& operator<<(std::ostream& out, const EndGameCase& c) {
    return out << c.name;
}

std::vector<int> concat(std::initializer_list<std::vector<int>> parts) {
    std::vector<int> all;
    for (const std::vector<int>& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

std::vector<int> ranksFrom(int first, int count) {
    std::vector<int> ranks;
    for (int i = 0; i < count; ++i) {
        ranks.push_back(first + i);
    }
    return ranks;
}

class LaneEndGame : public ::testing::TestWithParam<EndGameCase> {};

TEST_P(LaneEndGame, EveryPlayGetsPlayAlonesFramesOnEveryTarget) {
    const EndGameCase c = GetParam();
    const neat::Config config = neat::Config::load(ZINDLE_SHIPPED_CONFIG);
    RandomSource random(17);
    std::vector<Course> courses;
    for (int i = 0; i < 4; ++i) {
        courses.push_back(drawCourse(random, c.maxFrames));
    }
    // A pool of plays of one shape whose lengths lie far apart: balls held
    // near different rows fall at the first pipe or pass hundreds.
    std::vector<neat::Genome> genomes = pipeWatchers(14);
    std::vector<neat::NetworkPlan> plans(genomes.size());
    struct Pooled {
        std::size_t genome;
        std::size_t course;
        long frames;
    };
    std::vector<Pooled> pool;
    for (std::size_t i = 0; i < genomes.size(); ++i) {
        neat::planNetwork(genomes[i], config.genome, plans[i]);
        for (std::size_t k = 0; k < courses.size(); ++k) {
            pool.push_back(
                Pooled{i, k, playAlone(genomes[i], config, courses[k], c.maxFrames).frames});
        }
    }
    std::stable_sort(pool.begin(), pool.end(),
                     [](const Pooled& a, const Pooled& b) { return a.frames < b.frames; });
    ASSERT_GT(pool.back().frames, 20 * pool.front().frames);

    for (const neat::VectorTarget target : neat::runnableVectorTargets()) {
        std::vector<long> frames(c.ranks.size(), -1);
        std::vector<LanePlay> plays;
        for (std::size_t p = 0; p < c.ranks.size(); ++p) {
            const Pooled& pooled = pool.at(static_cast<std::size_t>(c.ranks[p]));
            plays.push_back(LanePlay{&plans[pooled.genome], &courses[pooled.course], &frames[p]});
        }
        PlayQueue queue(plays.size());
        const neat::VectorTargetScope only(target);
        std::vector<std::thread> threads;
        for (int t = 1; t < c.threads; ++t) {
            threads.emplace_back([&] { playInLanes(plays, queue, c.maxFrames); });
        }
        playInLanes(plays, queue, c.maxFrames);
        for (std::thread& thread : threads) {
            thread.join();
        }
        for (std::size_t p = 0; p < c.ranks.size(); ++p) {
            EXPECT_EQ(frames[p], pool.at(static_cast<std::size_t>(c.ranks[p])).frames)
                << neat::vectorTargetName(target) << " play " << p;
        }
    }
}

// The pool holds 56 plays: ranks 0 to 7 fall at once (39 frames), 8 to 47
// pass a pipe or two (about 300), 48 to 55 pass several (900 to 1,800).
INSTANTIATE_TEST_SUITE_P(
    Queues, LaneEndGame,
    ::testing::Values(
        // The queue runs dry while the long plays fill the upper eight lanes:
        // once the lower lanes' balls have left, they move down and finish
        // there, passing pipes and leaving one by one.
        EndGameCase{"long_plays_in_the_upper_lanes",
                    concat({ranksFrom(0, 8), ranksFrom(48, 8), ranksFrom(8, 12)}), 6000, 1},
        // The same, their last frames cut by the cap after they moved.
        EndGameCase{"long_plays_moved_then_capped",
                    concat({ranksFrom(0, 8), ranksFrom(48, 8), ranksFrom(8, 12)}), 1500, 1},
        // Long plays spread over every lane, the rest of every length.
        EndGameCase{"every_length_mixed",
                    {55, 0, 12, 54, 1,  30, 53, 2,  52, 3,  20, 51, 4,  50, 5,  49, 6,
                     48, 7, 47, 8,  46, 9,  45, 10, 44, 11, 43, 13, 42, 14, 41, 15, 40},
                    6000,
                    1},
        EndGameCase{"fewer_plays_than_lanes", {3, 55, 0, 52, 30}, 6000, 1},
        EndGameCase{"one_play", {54}, 6000, 1},
        EndGameCase{"two_threads_one_queue", ranksFrom(0, 56), 6000, 2},
        EndGameCase{"two_threads_fewer_plays_than_lanes", {53, 2, 55, 10, 48, 1, 49}, 6000, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FitnessOfFrames, IsTheWorldsRunningSumForEveryCount) {
    const std::vector<long> frames = {39, 0, 1, 20000, 39, 151, 7};
    const std::vector<double> fitness = fitnessOfFrames(frames);
    ASSERT_EQ(fitness.size(), frames.size());
    for (std::size_t i = 0; i < frames.size(); ++i) {
        EXPECT_TRUE(sameBits(fitness[i], creditFor(static_cast<int>(frames[i]))))
            << frames[i] << " frames";
    }
}

}  // namespace

}  // namespace game
