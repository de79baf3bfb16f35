#include "lab/train/champion_validation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <vector>

namespace lab {

namespace {

// Stand-in genomes whose true survival share is known: genome g survives
// course c when a hash of (g, c) falls below its share, so every genome
// fails its own courses, as real genomes do, and each course is a fresh
// draw. The fake stream counts the courses handed out, so that a test can
// see that none is handed out twice.
struct FakeRun {
    std::map<neat::GenomeKey, double> share;
    std::vector<neat::Genome> genomes;
    std::uint64_t nextCourse = 0;

    void add(neat::GenomeKey key, double fitness, double survives) {
        neat::Genome genome;
        genome.key = key;
        genome.fitness = fitness;
        genomes.push_back(genome);
        share[key] = survives;
    }
    neat::GenomeList list() {
        neat::GenomeList list;
        for (neat::Genome& genome : genomes) {
            list.emplace_back(genome.key, &genome);
        }
        return list;
    }
    bool survives(neat::GenomeKey key, std::uint64_t course) const {
        // SplitMix64's finaliser: a well-mixed 64-bit hash of the pair.
        std::uint64_t z = course * 0x9e3779b97f4a7c15ull + static_cast<std::uint64_t>(key);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        z ^= z >> 31;
        return static_cast<double>(z >> 11) * 0x1.0p-53 < share.at(key);
    }
    ChampionValidation::Play play() {
        return [this](const neat::Genome& genome, std::size_t count) {
            std::vector<bool> survived;
            for (std::size_t i = 0; i < count; ++i) {
                survived.push_back(survives(genome.key, nextCourse++));
            }
            return survived;
        };
    }
};

// A rule of these tests' own, with the recipe's error rates: 0.1 % false
// acceptance, 10 % missed.
ChampionValidation::Rule rule(double target, double good, int maxCourses, int candidates = 5) {
    return {target, good, 0.001, 0.1, maxCourses, candidates};
}

// How many courses one candidate plays before the test decides, worked out
// by hand. Accepted once the log-likelihood ratio reaches ln(0.9 / 0.001) =
// 6.8024, rejected at ln(0.1 / 0.999) = -2.3016. For 99.8 % against 99 %,
// a course survived adds ln(0.998 / 0.99) = 0.0080483 and a course lost
// adds ln(0.002 / 0.01) = -1.6094: 846 courses without loss accept, and two
// losses at the start reject. For 99 % against 90 %, a course survived adds
// ln(0.99 / 0.9) = 0.09531: 72 courses accept. Blocks are whole, so a
// decision lands at the end of a block of 32.
struct SettleCase {
    const char* name;
    double survives;
    double target;
    double good;
    int maxCourses;
    int courses;  // played by the candidate
    bool accepted;
};

class SettlingCandidate : public ::testing::TestWithParam<SettleCase> {};

TEST_P(SettlingCandidate, PlaysUntilItsBoundsDecide) {
    const SettleCase c = GetParam();
    FakeRun run;
    run.add(1, 10.0, c.survives);
    ChampionValidation validation(rule(c.target, c.good, c.maxCourses), run.play());
    EXPECT_EQ(validation.considerGeneration(run.list()), c.accepted);
    EXPECT_EQ(validation.accepted(), c.accepted);
    ASSERT_TRUE(validation.champion());
    EXPECT_EQ(validation.record().courses, c.courses);
    EXPECT_EQ(run.nextCourse, static_cast<std::uint64_t>(c.courses));
}

INSTANTIATE_TEST_SUITE_P(
    Bounds, SettlingCandidate,
    ::testing::Values(SettleCase{"never_fails_99", 1.0, 0.99, 0.998, 3000, 27 * 32, true},
                      SettleCase{"never_fails_90", 1.0, 0.9, 0.99, 3000, 3 * 32, true},
                      SettleCase{"always_fails", 0.0, 0.99, 0.998, 3000, 32, false},
                      // A cap below the 846 courses acceptance needs leaves it undecided.
                      SettleCase{"capped_before_a_decision", 1.0, 0.99, 0.998, 500, 500, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ChampionValidation, ChoosesTheHighestLowerBoundNotTheTrainingFitness) {
    FakeRun run;
    run.add(1, 900.0, 0.5);   // lucky in training
    run.add(2, 800.0, 0.97);  // the skilled one
    run.add(3, 700.0, 0.8);
    ChampionValidation validation(rule(0.99, 0.998, 320, 3), run.play());
    EXPECT_FALSE(validation.considerGeneration(run.list()));
    ASSERT_TRUE(validation.champion());
    EXPECT_EQ(validation.champion()->key, 2);
    EXPECT_DOUBLE_EQ(validation.championBound(), lowerShareBound(validation.record(), 0.95));
}

TEST(ChampionValidation, TriesOnlyTheFittestCandidatesAndEachOnce) {
    FakeRun run;
    run.add(1, 500.0, 0.3);
    run.add(2, 400.0, 0.4);
    run.add(3, 100.0, 1.0);  // perfect, but never among the two fittest
    ChampionValidation validation(rule(0.99, 0.998, 320, 2), run.play());
    validation.considerGeneration(run.list());
    EXPECT_EQ(validation.champion()->key, 2);
    const std::uint64_t played = run.nextCourse;

    // The same genomes again, as elites: none is tried twice, so the next
    // two fittest are.
    validation.considerGeneration(run.list());
    EXPECT_EQ(validation.champion()->key, 3);
    EXPECT_GT(run.nextCourse, played);
    EXPECT_EQ(validation.triedAmong(run.list()), (std::vector<neat::GenomeKey>{1, 2, 3}));
}

// Candidates play side by side, a block each per round: the round in which
// one is accepted is the last, and of those accepted in it the fittest is
// the champion.
TEST(ChampionValidation, AnAcceptedChampionEndsTheSearch) {
    FakeRun run;
    run.add(1, 30.0, 1.0);
    run.add(2, 20.0, 1.0);
    run.add(3, 10.0, 0.0);
    ChampionValidation validation(rule(0.9, 0.99, 320), run.play());
    EXPECT_TRUE(validation.considerGeneration(run.list()));
    EXPECT_EQ(validation.champion()->key, 1);
    EXPECT_EQ(validation.record().courses, 96);
    // Three rounds: genome 3 refused in the first, 1 and 2 accepted in the
    // third, and nothing more played.
    EXPECT_EQ(run.nextCourse, 32u + 96u + 96u);
}

TEST(ChampionValidation, RestoredStateTriesNoGenomeAgain) {
    FakeRun run;
    run.add(1, 30.0, 0.5);
    run.add(2, 20.0, 0.6);
    ChampionValidation first(rule(0.99, 0.998, 64, 1), run.play());
    first.considerGeneration(run.list());

    ChampionValidation resumed(rule(0.99, 0.998, 64, 1), run.play());
    resumed.restore(first.champion(), first.record(), first.triedAmong(run.list()));
    EXPECT_EQ(resumed.champion()->key, 1);
    EXPECT_DOUBLE_EQ(resumed.championBound(), first.championBound());
    resumed.considerGeneration(run.list());
    // Genome 1 was tried before the checkpoint: genome 2 is next.
    EXPECT_TRUE(resumed.triedAmong(run.list()) == (std::vector<neat::GenomeKey>{1, 2}));
}

TEST(ChampionValidation, WithoutCoursesNothingIsValidated) {
    FakeRun run;
    run.add(1, 30.0, 1.0);
    ChampionValidation validation(rule(0.99, 0.998, 0), run.play());
    EXPECT_FALSE(validation.considerGeneration(run.list()));
    EXPECT_FALSE(validation.champion());
    EXPECT_EQ(run.nextCourse, 0u);
}

// The rule that validation replaced: every candidate on the same fixed
// courses, the champion the one that survived the most, the run over on the
// first to survive all. Returns the champion's key.
neat::GenomeKey fixedSetChampion(const FakeRun& run, int courses) {
    neat::GenomeKey champion = 0;
    int best = -1;
    for (const neat::Genome& genome : run.genomes) {
        int survived = 0;
        for (int c = 0; c < courses; ++c) {
            survived += run.survives(genome.key, static_cast<std::uint64_t>(c)) ? 1 : 0;
        }
        if (survived > best) {
            best = survived;
            champion = genome.key;
        }
        if (survived == courses) {
            break;
        }
    }
    return champion;
}

// Thousands of candidates that survive 98 % of courses come before a few
// that survive 99.9 %: the shape of a long run. On one fixed set of 300
// courses, one of the many passes all 300 by luck and ends the search
// (each does so with probability 0.98^300, about 1 in 430). Fresh courses
// for every candidate and a bound that must clear the target find the
// skilled genomes instead: the test accepts a genome of 98 % only after
// some 850 courses with hardly a loss.
TEST(ChampionValidation, FreshCoursesAvoidTheLuckyChampionOfAFixedSet) {
    FakeRun run;
    neat::GenomeKey key = 1;
    for (int i = 0; i < 3000; ++i, ++key) {
        run.add(key, 1.0, 0.98);
    }
    for (int i = 0; i < 5; ++i, ++key) {
        run.add(key, 1.0, 0.999);
    }
    const neat::GenomeKey fixed = fixedSetChampion(run, 300);
    EXPECT_DOUBLE_EQ(run.share.at(fixed), 0.98);

    // One candidate a generation, in the same order.
    ChampionValidation validation(rule(0.99, 0.998, 3000, 1), run.play());
    for (const neat::Genome& genome : run.genomes) {
        neat::Genome candidate = genome;
        if (validation.considerGeneration({{candidate.key, &candidate}})) {
            break;
        }
    }
    ASSERT_TRUE(validation.accepted());
    EXPECT_DOUBLE_EQ(run.share.at(validation.champion()->key), 0.999);
}

// The lab's rule: "survives 99.99 %" against "survives only 99.9 %". By
// hand: a course survived adds ln(0.9999 / 0.999) = 0.00090050 and a course
// lost ln(0.0001 / 0.001) = -2.3026, so a candidate that never fails is
// accepted after 7,555 courses (237 blocks, 7,584 courses), and each loss
// costs 2,557 courses more.
TEST(ChampionValidation, TheLabsRuleAcceptsOnlyAfterThousandsOfCoursesWithoutLoss) {
    const ChampionValidation::Rule lab = rule(0.999, 0.9999, 20000);
    EXPECT_EQ(ChampionValidation::verdict(lab, {7554, 7554}), 0);
    EXPECT_EQ(ChampionValidation::verdict(lab, {7555, 7555}), 1);
    EXPECT_EQ(ChampionValidation::verdict(lab, {10111, 10112}), 0);
    EXPECT_EQ(ChampionValidation::verdict(lab, {10112, 10113}), 1);
    // Two losses in the first block refuse, one does not.
    EXPECT_EQ(ChampionValidation::verdict(lab, {31, 32}), 0);
    EXPECT_EQ(ChampionValidation::verdict(lab, {30, 32}), -1);

    FakeRun run;
    run.add(1, 10.0, 1.0);
    ChampionValidation validation(lab, run.play());
    EXPECT_TRUE(validation.considerGeneration(run.list()));
    EXPECT_EQ(validation.record().courses, 237 * 32);
}

// What the lab's rule lets through, on candidates whose survival is known:
// genomes of 99.5 % and 99.8 %, which the earlier rule (99.9 % against
// 99.5 %) accepted in 0.1 % and some 40 % of tries, are all refused; of
// genomes at the new bar, 99.9 %, hardly any pass (at most 0.1 % may); of
// genomes of 99.99 %, nearly all do.
TEST(ChampionValidation, TheLabsRuleSeparatesNinetyNinePointNineFromNinetyNinePointNineNine) {
    struct Case {
        double survives;
        int candidates;
        int mostAccepted;
        int fewestAccepted;
    };
    for (const Case c : {Case{0.995, 100, 0, 0}, Case{0.998, 100, 0, 0}, Case{0.999, 200, 2, 0},
                         Case{0.9999, 40, 40, 34}}) {
        FakeRun run;
        for (int i = 0; i < c.candidates; ++i) {
            run.add(i + 1, 1.0, c.survives);
        }
        int accepted = 0;
        for (neat::Genome& genome : run.genomes) {
            ChampionValidation validation(rule(0.999, 0.9999, 20000, 1), run.play());
            accepted += validation.considerGeneration({{genome.key, &genome}}) ? 1 : 0;
        }
        EXPECT_LE(accepted, c.mostAccepted) << c.survives;
        EXPECT_GE(accepted, c.fewestAccepted) << c.survives;
    }
}

// A candidate that lasts under the test about as long as a genome at the
// bar would, before it is refused, counts as near acceptance; one refused
// early does not. For the lab's rule a genome of exactly 99.9 % drifts by
// 0.999 * 0.00090050 - 0.001 * 2.3026 = -0.0014030 a course towards the
// refusal bound ln(0.1 / 0.999) = -2.3016: 1,641 courses.
TEST(ChampionValidation, ACandidateThatLastsNearTheBarCountsAsComingNear) {
    EXPECT_EQ(ChampionValidation::nearCourses(rule(0.999, 0.9999, 20000)), 1641);
    EXPECT_EQ(ChampionValidation::nearCourses(rule(0.999, 0.9999, 1000)), 1000);
    struct Case {
        double survives;
        bool near;
    };
    for (const Case c : {Case{0.9, false}, Case{0.99, false}, Case{0.9999, true}}) {
        FakeRun run;
        run.add(1, 1.0, c.survives);
        ChampionValidation validation(rule(0.999, 0.9999, 20000, 1), run.play());
        EXPECT_FALSE(validation.cameNear());
        validation.considerGeneration(run.list());
        EXPECT_EQ(validation.cameNear(), c.near)
            << c.survives << ": " << validation.record().courses;
    }
}

// However a round is played, one genome after another or all together, the
// candidates meet the same courses in the same order: the same champion.
TEST(ChampionValidation, PlayedTogetherOrOneAfterAnotherTheSameChampion) {
    FakeRun serial;
    FakeRun together;
    for (FakeRun* run : {&serial, &together}) {
        run->add(1, 50.0, 0.97);
        run->add(2, 40.0, 0.999);
        run->add(3, 30.0, 0.5);
        run->add(4, 20.0, 0.99);
    }
    ChampionValidation::PlayTogether all = [&together](
                                               const std::vector<const neat::Genome*>& genomes,
                                               std::size_t count) {
        std::vector<std::vector<bool>> survived(genomes.size());
        // Courses handed out in list order, then played in reverse.
        const std::uint64_t first = together.nextCourse;
        together.nextCourse += genomes.size() * count;
        for (std::size_t g = genomes.size(); g-- > 0;) {
            for (std::size_t i = 0; i < count; ++i) {
                survived[g].push_back(together.survives(genomes[g]->key, first + g * count + i));
            }
        }
        return survived;
    };
    const ChampionValidation::Rule fourCandidates = rule(0.99, 0.998, 3000, 4);
    ChampionValidation one(fourCandidates, serial.play());
    ChampionValidation both(fourCandidates, all);
    EXPECT_EQ(one.considerGeneration(serial.list()), both.considerGeneration(together.list()));
    ASSERT_TRUE(one.champion() && both.champion());
    EXPECT_EQ(one.champion()->key, both.champion()->key);
    EXPECT_EQ(one.record().courses, both.record().courses);
    EXPECT_EQ(one.record().survived, both.record().survived);
    EXPECT_EQ(serial.nextCourse, together.nextCourse);
}

}  // namespace

}  // namespace lab
