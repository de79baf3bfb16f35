/*
 * Checks the two steps that turn fitness into offspring numbers. The first scales the members'
 * fitness by the range of the whole population and averages it per species; the second divides a
 * fixed number of places in proportion to such averages, subject to a minimum per species. Both
 * keep the order of the species, so index i means the same species in input and output.
 */
#include "neat/reproduction/fitness_sharing.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace {

using neat::adjustedFitnesses;
using neat::allotOffspring;

// The first species averages 0 and 1, the second is 2 / 4. The empty species scores 0 but keeps
// its place, so later indices do not shift.
TEST(AdjustedFitness, ScalesByThePopulationRange) {
    // Lowest fitness 2, highest 6: species means of (f - 2) / 4.
    const std::vector<double> adjusted = adjustedFitnesses({{2.0, 6.0}, {4.0}, {}});
    ASSERT_EQ(adjusted.size(), 3u);
    EXPECT_DOUBLE_EQ(adjusted[0], 0.5);
    EXPECT_DOUBLE_EQ(adjusted[1], 0.5);
    EXPECT_DOUBLE_EQ(adjusted[2], 0.0);
}

// Only the distance from the lowest fitness matters. Here the range is 4, so the first species
// averages 0 and 0.5 to 0.25, and the second reaches 1.
TEST(AdjustedFitness, NegativeFitnessCompetesLikeShiftedFitness) {
    const std::vector<double> negative = adjustedFitnesses({{-10.0, -8.0}, {-6.0}});
    const std::vector<double> shifted = adjustedFitnesses({{0.0, 2.0}, {4.0}});
    ASSERT_EQ(negative.size(), 2u);
    for (std::size_t i = 0; i < negative.size(); ++i) {
        EXPECT_DOUBLE_EQ(negative[i], shifted[i]);
    }
    EXPECT_DOUBLE_EQ(negative[0], 0.25);
    EXPECT_DOUBLE_EQ(negative[1], 1.0);
}

// A range of zero cannot be divided by; each species gets 1.0 instead, whatever the common value.
TEST(AdjustedFitness, EqualFitnessEverywhereGivesEqualShares) {
    for (double value : {0.0, -3.0, 7.5}) {
        const std::vector<double> adjusted = adjustedFitnesses({{value, value}, {value}});
        EXPECT_EQ(adjusted, (std::vector<double>{1.0, 1.0})) << "fitness " << value;
    }
}

struct AllotmentCase {
    // Becomes part of the test's name, so it must be unique and made of letters, digits and
    // underscores.
    const char* name;
    std::vector<double> adjusted;
    int populationSize;
    // A wish and not a guarantee: it is lowered when the places do not suffice for all species.
    int minSpeciesSize;
    std::vector<int> expected;
};

class Allotment : public ::testing::TestWithParam<AllotmentCase> {};

TEST_P(Allotment, MatchesTheTable) {
    const AllotmentCase& c = GetParam();
    const std::vector<int> allotted =
        allotOffspring(c.adjusted, c.populationSize, c.minSpeciesSize);
    EXPECT_EQ(allotted, c.expected);
    // Also catches a table entry whose expected numbers do not add up.
    EXPECT_EQ(std::accumulate(allotted.begin(), allotted.end(), 0), c.populationSize);
}

// Shares are rounded down and the places left over go to the largest remainders, earlier species
// first on a tie: 2.5 each for four species becomes 3, 3, 2, 2. A species below the minimum is
// held there and the rest is shared anew: 150 - 5 leaves 145, or 72.5 each, hence 73 and 72.
INSTANTIATE_TEST_SUITE_P(
    Table, Allotment,
    ::testing::Values(
        AllotmentCase{"proportional", {1.0, 3.0}, 100, 2, {25, 75}},
        AllotmentCase{"largest_remainder_gets_the_rest", {1.0, 1.0, 1.0}, 100, 2, {34, 33, 33}},
        AllotmentCase{"all_zero_splits_evenly", {0.0, 0.0, 0.0, 0.0}, 10, 2, {3, 3, 2, 2}},
        AllotmentCase{"worst_species_held_at_minimum", {0.0, 1.0, 1.0}, 150, 5, {5, 73, 72}},
        // Plain proportion would give 1; the minimum of 4 is taken from the others.
        AllotmentCase{"minimum_taken_from_the_others", {0.01, 0.99}, 100, 4, {4, 96}},
        AllotmentCase{"two_species_held_at_minimum", {0.1, 0.2, 10.0}, 30, 5, {5, 5, 20}},
        // Holding the first species at 5 pushes the second from 5 to 3.75.
        AllotmentCase{"minimum_needs_several_passes", {0.0, 1.0, 3.0}, 20, 5, {5, 5, 10}},
        AllotmentCase{
            "minimum_lowered_when_population_too_small", {5.0, 1.0, 1.0}, 7, 3, {3, 2, 2}},
        AllotmentCase{"more_species_than_places", {1.0, 2.0, 3.0}, 2, 2, {0, 1, 1}},
        AllotmentCase{"negative_share_counts_as_zero", {-1.0, 1.0}, 20, 2, {2, 18}},
        AllotmentCase{"single_species_takes_all", {0.3}, 150, 2, {150}}),
    [](const ::testing::TestParamInfo<AllotmentCase>& info) { return info.param.name; });

TEST(Allotment, KeepsThePopulationSizeOverManyUnevenShares) {
    for (int populationSize : {1, 7, 150, 1000}) {
        for (int species = 1; species <= 40; species += 3) {
            std::vector<double> adjusted;
            for (int i = 0; i < species; ++i) {
                // Yields values from 0.0 to 1.0 in a scattered order. The first is 0, so a single
                // species covers the case where all shares are zero.
                adjusted.push_back((i * 37 % 11) / 10.0);
            }
            const std::vector<int> allotted = allotOffspring(adjusted, populationSize, 2);
            EXPECT_EQ(std::accumulate(allotted.begin(), allotted.end(), 0), populationSize)
                << populationSize << " genomes, " << species << " species";
            // Integer division gives the lowered minimum: 7 genomes in 4 species guarantee 1 each,
            // and 7 in 40 guarantee none.
            const int minimum = std::min(2, populationSize / species);
            for (int n : allotted) {
                EXPECT_GE(n, minimum);
            }
        }
    }
}

TEST(Allotment, NoSpeciesGetsNothingToAllot) {
    EXPECT_TRUE(allotOffspring({}, 150, 2).empty());
}

}  // namespace
