/*
 * Checks how a species turns its list of member keys into genomes and fitnesses. Each test fills a
 * GenomeMap with evolution_test::genomeWith, passes it on through listOf, and compares the result
 * with what the map holds. One result keeps a slot for a missing member, the other drops it.
 */
#include "neat/speciation/species.h"

#include <gtest/gtest.h>

#include <vector>

#include "evolution_test_support.h"

namespace {

// Member lists that the walk through the population must get right: near and
// far apart, at both ends, missing from the population, and out of order (a
// list read from elsewhere).
TEST(SpeciesTest, MemberGenomesAreThoseALookUpFinds) {
    neat::GenomeMap population;
    // Keys run 1, 4, 7 up to 298, which leaves absent keys such as 150 and 200 between present
    // ones.
    for (neat::GenomeKey key = 1; key <= 300; key += 3) {
        population.emplace(key, evolution_test::genomeWith(key, {{{-1, 0}, key * 0.5}}));
    }
    const std::vector<std::vector<neat::GenomeKey>> memberLists = {
        {},
        {1},
        {298},
        {1, 4, 7, 10},
        {1, 298},
        {4, 61, 64, 67, 200, 299},
        {2, 3, 4, 5, 300, 301},
        {0, 1, 150, 151, 152},
        {100, 4, 298, 1, 100},
    };
    for (const auto& members : memberLists) {
        neat::Species species;
        species.members = members;
        const std::vector<const neat::Genome*> genomes =
            species.memberGenomes(evolution_test::listOf(population));
        ASSERT_EQ(genomes.size(), members.size());
        for (std::size_t i = 0; i < members.size(); ++i) {
            const auto found = population.find(members[i]);
            const neat::Genome* expected = found == population.end() ? nullptr : &found->second;
            // Addresses are compared, so a copy of the right genome would fail. A missing key must
            // give nullptr in its own place, and a key listed twice gives the same pointer twice.
            EXPECT_EQ(genomes[i], expected) << "member " << members[i];
        }
    }
}

TEST(SpeciesTest, MemberFitnessesSkipMissingAndUnevaluatedMembers) {
    neat::GenomeMap population;
    for (neat::GenomeKey key : {2, 5, 9, 40}) {
        population.emplace(key, evolution_test::genomeWith(key, {}));
    }
    population.at(2).fitness = 1.5;
    population.at(9).fitness = -3.0;
    population.at(40).fitness = 7.0;
    neat::Species species;
    species.members = {2, 3, 5, 9, 40, 41};
    // Keys 3 and 41 are not in the population and 5 has no fitness, so three values remain, in
    // member order.
    EXPECT_EQ(species.memberFitnesses(evolution_test::listOf(population)),
              (std::vector<double>{1.5, -3.0, 7.0}));
}

}  // namespace
