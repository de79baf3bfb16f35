/*
 * Tests how a species is found to have stopped improving, from the bottom up: members' fitness
 * values are reduced to one number, a table of standings is turned into verdicts, and a real
 * species set is then judged over three generations. The last stage depends on the order of calls,
 * because the species set carries each species' best fitness and last improvement from one
 * generation to the next.
 */
#include "neat/evolution/stagnation.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "evolution_test_support.h"

namespace {

using neat::SpeciesFitnessFunction;
using neat::SpeciesStanding;
using neat::StagnationConfig;

TEST(SpeciesFitness, EachFunction) {
    const std::vector<double> values = {4.0, -1.0, 2.0, 7.0};
    EXPECT_DOUBLE_EQ(neat::speciesFitness(SpeciesFitnessFunction::Max, values), 7.0);
    EXPECT_DOUBLE_EQ(neat::speciesFitness(SpeciesFitnessFunction::Min, values), -1.0);
    EXPECT_DOUBLE_EQ(neat::speciesFitness(SpeciesFitnessFunction::Mean, values), 3.0);
    // An even count takes the mean of the two middle values: sorted, the list is -1, 2, 4, 7, so
    // (2 + 4) / 2 = 3.
    EXPECT_DOUBLE_EQ(neat::speciesFitness(SpeciesFitnessFunction::Median, values), 3.0);
    EXPECT_DOUBLE_EQ(neat::speciesFitness(SpeciesFitnessFunction::Median, {5.0, 1.0, 3.0}), 3.0);
    EXPECT_THROW(neat::speciesFitness(SpeciesFitnessFunction::Max, {}), std::invalid_argument);
}

// One row of the table. A standing is a fitness followed by the generations since the last
// improvement, and expected holds the verdict at the same index as its standing, so the order of
// both lists matters.
struct StagnantCase {
    const char* name;
    int maxStagnation;
    int speciesElitism;
    std::vector<SpeciesStanding> standings;
    std::vector<bool> expected;
};

class FindStagnant : public ::testing::TestWithParam<StagnantCase> {};

TEST_P(FindStagnant, MatchesTheTable) {
    const StagnantCase& c = GetParam();
    StagnationConfig config;
    config.maxStagnation = c.maxStagnation;
    config.speciesElitism = c.speciesElitism;
    EXPECT_EQ(neat::findStagnant(c.standings, config), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FindStagnant,
    ::testing::Values(
        StagnantCase{"limit_reached_is_stagnant",
                     15,
                     0,
                     {{1.0, 14}, {2.0, 15}, {3.0, 16}},
                     {false, true, true}},
        StagnantCase{"best_species_protected",
                     15,
                     1,
                     {{1.0, 20}, {3.0, 20}, {2.0, 20}},
                     {true, false, true}},
        StagnantCase{
            "two_best_protected", 5, 2, {{1.0, 9}, {3.0, 9}, {2.0, 9}}, {true, false, false}},
        // The elite ranks by fitness alone; an improving species uses up a place.
        StagnantCase{"improving_species_can_be_elite", 5, 1, {{9.0, 0}, {3.0, 9}}, {false, true}},
        StagnantCase{"tie_favours_the_first", 5, 1, {{2.0, 9}, {2.0, 9}}, {false, true}},
        StagnantCase{"elitism_beyond_count", 5, 4, {{2.0, 9}, {1.0, 9}}, {false, false}}),
    [](const ::testing::TestParamInfo<StagnantCase>& info) { return info.param.name; });

// A species is judged on the configured fitness of its members; it counts as
// improved only when that fitness beats its best so far.
TEST(UpdateStagnation, TracksImprovementPerSpecies) {
    neat::Config config = evolution_test::smallConfig();
    config.stagnation.maxStagnation = 2;
    config.stagnation.speciesElitism = 0;
    config.stagnation.speciesFitnessFunction = SpeciesFitnessFunction::Mean;
    // Genomes 1 and 2 carry the same connection and share a species; genome 3 differs enough to
    // found its own. The means below rest on this split.
    config.speciation.compatibilityThreshold = 0.5;

    neat::GenomeMap population;
    population[1] = evolution_test::genomeWith(1, {{{-1, 0}, 1.0}});
    population[2] = evolution_test::genomeWith(2, {{{-1, 0}, 1.0}});
    population[3] = evolution_test::genomeWith(3, {{{-2, 0}, 1.0}}, {});
    neat::SpeciesSet species(config.speciation);
    species.speciate(evolution_test::listOf(population), 0);
    ASSERT_EQ(species.size(), 2u);
    const int first = species.speciesOf(1);
    const int second = species.speciesOf(3);

    // Sets the three fitness values before judging. The species set is captured by reference, so
    // results pile up across calls and generations must be passed in rising order.
    auto judge = [&](int generation, double f1, double f2, double f3) {
        population[1].fitness = f1;
        population[2].fitness = f2;
        population[3].fitness = f3;
        return neat::updateStagnation(species, evolution_test::listOf(population), generation,
                                      config.stagnation);
    };

    EXPECT_TRUE(judge(0, 1.0, 3.0, 5.0).empty());
    EXPECT_DOUBLE_EQ(*species.get(first).fitness, 2.0);
    // The first species' mean rises, the second stays put.
    EXPECT_TRUE(judge(1, 2.0, 3.0, 5.0).empty());
    // The first mean goes from (1 + 3) / 2 = 2 to (2 + 3) / 2 = 2.5 and counts as improved; the
    // second equals its best of 5, which is not enough.
    EXPECT_EQ(species.get(first).lastImproved, 1);
    EXPECT_EQ(species.get(second).lastImproved, 0);
    // A drop is no improvement either; the second species reaches the limit.
    EXPECT_EQ(judge(2, 2.0, 3.0, 4.0), std::vector<int>{second});
    // At generation 2 the first species is 2 - 1 = 1 generation behind, under the limit of 2,
    // while the second is 2 - 0 = 2 behind. Its best stays 5 although its fitness fell to 4.
    EXPECT_EQ(species.get(first).lastImproved, 1);
    EXPECT_DOUBLE_EQ(*species.get(second).bestFitness, 5.0);
}

}  // namespace
