#include "lab/train/champion_simplification.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "game/course.h"
#include "game/course_play.h"
#include "neat/genome/innovation_tracker.h"
#include "random/random_source.h"
#include "support/known_genomes.h"

namespace lab {

namespace {

neat::ConnectionKey link(neat::NodeKey from, neat::NodeKey to) {
    return {from, to};
}

void connect(neat::Genome& genome, neat::NodeKey from, neat::NodeKey to, double weight,
             bool enabled = true) {
    genome.connections[link(from, to)] = neat::ConnectionGene{link(from, to), weight, enabled};
}

// A champion whose play needs only -1 -> 1 -> 0. Node 2 (with -3 -> 2 -> 0)
// and -2 -> 0 feed the output but are not needed; nodes 3 and 4 reach no
// output; -2 -> 1 is disabled.
neat::Genome fixtureChampion() {
    neat::Genome genome = constantGenome(7, 0.1);
    for (const neat::NodeKey key : {1, 2, 3, 4}) {
        genome.nodes[key] = neat::NodeGene{key};
    }
    connect(genome, -1, 1, 2.0);
    connect(genome, 1, 0, 3.0);
    connect(genome, -2, 0, 0.1);
    connect(genome, -3, 2, 1.0);
    connect(genome, 2, 0, 0.5);
    connect(genome, -4, 3, 1.0);
    connect(genome, 3, 4, 1.0);
    connect(genome, -2, 1, 0.7, false);
    return genome;
}

std::set<neat::NodeKey> nodesOf(const neat::Genome& genome) {
    std::set<neat::NodeKey> keys;
    for (const auto& entry : genome.nodes) {
        keys.insert(entry.first);
    }
    return keys;
}

std::vector<neat::ConnectionKey> linksOf(const neat::Genome& genome) {
    std::vector<neat::ConnectionKey> keys;
    for (const auto& entry : genome.connections) {
        keys.push_back(entry.first);
    }
    return keys;
}

bool has(const neat::Genome& genome, neat::ConnectionKey key) {
    return genome.connections.count(key) != 0;
}

// A fast accepting test: 99 % against 90 %, accepted after 72 courses
// without loss (three blocks).
ChampionValidation::Rule quickRule() {
    return {0.9, 0.99, 0.001, 0.1, 3000, 1};
}

// Fake evaluations whose right answer is known: the screening set sees
// only what `screenNeeds` says is needed, the fresh courses of the final
// test what `playNeeds` says; a network without a needed connection loses
// 3 of the screening courses, and half of the fresh ones.
struct FakeEvaluations {
    std::vector<neat::ConnectionKey> screenNeeds;
    std::vector<neat::ConnectionKey> playNeeds;
    int screened = 0;
    int played = 0;

    ScreenLosses screen() {
        return [this](const neat::Genome& genome, int) {
            ++screened;
            for (const neat::ConnectionKey& key : screenNeeds) {
                if (!has(genome, key)) {
                    return 3;
                }
            }
            return 0;
        };
    }
    ChampionValidation::PlayTogether play() {
        return [this](const std::vector<const neat::Genome*>& genomes, std::size_t count) {
            std::vector<std::vector<bool>> survived;
            for (const neat::Genome* genome : genomes) {
                bool whole = true;
                for (const neat::ConnectionKey& key : playNeeds) {
                    whole = whole && has(*genome, key);
                }
                std::vector<bool> courses;
                for (std::size_t i = 0; i < count; ++i) {
                    courses.push_back(whole || (played + i) % 2 == 0);
                }
                played += static_cast<int>(count);
                survived.push_back(courses);
            }
            return survived;
        };
    }
};

TEST(ChampionSimplification, DeadPartsGoAndTheRestStays) {
    const neat::Genome pruned = withoutDeadParts(fixtureChampion());
    EXPECT_EQ(nodesOf(pruned), (std::set<neat::NodeKey>{0, 1, 2}));
    EXPECT_EQ(linksOf(pruned), (std::vector<neat::ConnectionKey>{
                                   link(-3, 2), link(-2, 0), link(-1, 1), link(1, 0), link(2, 0)}));
    EXPECT_EQ(pruned.nodes.at(0).bias, 0.1);
    EXPECT_EQ(pruned.connections.at(link(1, 0)).weight, 3.0);
}

// A network without its dead parts plays every course exactly as before.
TEST(ChampionSimplification, WithoutDeadPartsAGenomePlaysAsBefore) {
    const neat::Config config = neat::Config::load(ZINDLE_CONFIG);
    RandomSource random(5);
    neat::InnovationTracker tracker = neat::InnovationTracker::forConfig(config.genome);
    std::vector<game::Course> courses;
    for (int i = 0; i < 24; ++i) {
        courses.push_back(game::drawCourse(random, 3000));
    }
    // Networks of the configuration, and two hand-made ones that pass many
    // pipes.
    std::vector<neat::Genome> genomes;
    for (int key = 0; key < 4; ++key) {
        genomes.push_back(neat::Genome::createNew(key, config.genome, tracker, random));
    }
    genomes.push_back(jumpsBelowRow(4, 200.0));
    genomes.push_back(jumpsBelowRow(5, 300.0));
    long longest = 0;
    for (neat::Genome& genome : genomes) {
        const int key = genome.key;
        // A node fed by the network that feeds nothing, and a link turned off.
        const neat::NodeKey dead = 1000;
        connect(genome, -1, dead, 1.0);
        connect(genome, genome.nodes.rbegin()->first, dead, 2.0);
        genome.nodes[dead] = neat::NodeGene{dead};
        connect(genome, -3, 0, 5.0, false);
        const bool ofTheConfiguration = key < 4;
        if (ofTheConfiguration) {
            genome.validate(config.genome);
        }

        const neat::Genome pruned = withoutDeadParts(genome);
        if (ofTheConfiguration) {
            pruned.validate(config.genome);
        }
        EXPECT_EQ(pruned.nodes.count(dead), 0u);
        EXPECT_EQ(pruned.connectionCount(), genome.connectionCount() - 3);
        const std::vector<long> before =
            game::playGenomeOnCourses(genome, config, courses.data(), courses.size(), 3000);
        EXPECT_EQ(game::playGenomeOnCourses(pruned, config, courses.data(), courses.size(), 3000),
                  before)
            << "genome " << key;
        for (const long f : before) {
            longest = std::max(longest, f);
        }
    }
    EXPECT_GT(longest, 300);
}

struct SimplifyCase {
    const char* name;
    std::vector<neat::ConnectionKey> screenNeeds;
    std::vector<neat::ConnectionKey> playNeeds;
    Simplification::Verdict verdict;
    std::set<neat::NodeKey> nodes;  // of the champion handed over
    int hiddenNodesRemoved;
    int connectionsRemoved;
    int tests;
    int testCourses;  // of the last test
    int played;       // by all tests
};

class SimplifyingAChampion : public ::testing::TestWithParam<SimplifyCase> {};

TEST_P(SimplifyingAChampion, KeepsOnlyWhatTheTestAccepts) {
    const SimplifyCase c = GetParam();
    FakeEvaluations fake{c.screenNeeds, c.playNeeds};
    neat::Genome champion = fixtureChampion();
    const Simplification result =
        simplifyChampion(champion, fake.screen(), quickRule(), fake.play());
    EXPECT_EQ(result.verdict, c.verdict);
    EXPECT_EQ(nodesOf(champion), c.nodes);
    EXPECT_EQ(result.hiddenNodesRemoved, c.hiddenNodesRemoved);
    EXPECT_EQ(result.connectionsRemoved, c.connectionsRemoved);
    EXPECT_EQ(result.tests, c.tests);
    EXPECT_EQ(result.test.courses, c.testCourses);
    EXPECT_EQ(fake.played, c.played);
    for (const neat::ConnectionKey& key : c.screenNeeds) {
        EXPECT_TRUE(has(champion, key));
    }
    EXPECT_EQ(champion.key, 7);
}

const std::vector<neat::ConnectionKey> kNeeded = {link(-1, 1), link(1, 0)};
const std::vector<neat::ConnectionKey> kEveryLiveLink = {link(-3, 2), link(-2, 0), link(-1, 1),
                                                         link(1, 0), link(2, 0)};

INSTANTIATE_TEST_SUITE_P(
    Fixture, SimplifyingAChampion,
    ::testing::Values(
        // What the screen finds unneeded, fresh courses confirm: accepted
        // after three blocks, the champion down to -1 -> 1 -> 0.
        SimplifyCase{"a_simplification_that_keeps_survival_is_accepted",
                     kNeeded,
                     kNeeded,
                     Simplification::Verdict::Accepted,
                     {0, 1},
                     3,
                     5,
                     1,
                     96,
                     96},
        // The screen misses that -2 -> 0 matters; the fresh courses do not
        // (half of them lost): the network without it is refused, and the
        // one a removal earlier, with it, accepted.
        SimplifyCase{"a_simplification_that_lowers_survival_is_refused_for_one_that_keeps_it",
                     kNeeded,
                     {link(-1, 1), link(1, 0), link(-2, 0)},
                     Simplification::Verdict::Accepted,
                     {0, 1},
                     3,
                     4,
                     2,
                     96,
                     32 + 96},
        // Node 2 matters too, and every simplification lowers survival: the
        // champion only loses its dead parts.
        SimplifyCase{"simplifications_that_all_lower_survival_are_refused",
                     kNeeded,
                     {link(-1, 1), link(1, 0), link(-3, 2)},
                     Simplification::Verdict::Refused,
                     {0, 1, 2},
                     2,
                     2,
                     2,
                     32,
                     64},
        // Everything alive is needed: only the dead parts go, which change
        // no play, so no test is played.
        SimplifyCase{"only_dead_parts_need_no_test",
                     kEveryLiveLink,
                     kEveryLiveLink,
                     Simplification::Verdict::Exact,
                     {0, 1, 2},
                     2,
                     2,
                     0,
                     0,
                     0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

}  // namespace lab
