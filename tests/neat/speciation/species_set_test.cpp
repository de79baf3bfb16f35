/*
 * Checks how genomes are sorted into species over successive generations: which ids live on, who
 * represents a species and how the compatibility threshold moves. The tests build tiny genomes
 * whose connections decide their family, then feed one population per generation to the same
 * species set. State carries over in that set, so the order of the calls matters, and each test
 * starts from a new one.
 */
#include "neat/speciation/species_set.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "evolution_test_support.h"

namespace {

using evolution_test::genomeWith;

// Two families that differ in which input feeds the output; within a family
// genomes differ only slightly in weight.
neat::Genome fromFirstInput(neat::GenomeKey key, double weight) {
    return genomeWith(key, {{{-1, 0}, weight}});
}
neat::Genome fromSecondInput(neat::GenomeKey key, double weight) {
    return genomeWith(key, {{{-2, 0}, weight}});
}
// Two connections, neither shared with the other families, so these genomes are apart from both.
neat::Genome fromOtherInputs(neat::GenomeKey key, double weight) {
    return genomeWith(key, {{{-3, 0}, weight}, {{-4, 0}, weight}});
}

class SpeciesSetTest : public ::testing::Test {
  protected:
    // With these values a different structure separates genomes while the small weight differences
    // used within a family do not.
    SpeciesSetTest() {
        config.compatibilityThreshold = 1.0;
        config.compatibilityDisjointCoefficient = 1.0;
        config.compatibilityWeightCoefficient = 0.5;
    }

    // The list's elements are constant and are therefore copied. emplace ignores a second genome
    // with the same key, so the keys in one call must differ.
    static neat::GenomeMap populationOf(std::initializer_list<neat::Genome> genomes) {
        neat::GenomeMap population;
        for (const neat::Genome& genome : genomes) {
            population.emplace(genome.key, genome);
        }
        return population;
    }

    // The population is taken by value and ends with this call. Whatever a test reads from the set
    // later, such as a representative, must be held by the set itself.
    static void speciate(neat::SpeciesSet& set, neat::GenomeMap population, int generation) {
        set.speciate(evolution_test::listOf(population), generation);
    }

    // Tests change it before they build a set from it.
    neat::SpeciationConfig config;
};

TEST_F(SpeciesSetTest, SpeciesKeepTheirIdsAcrossGenerations) {
    neat::SpeciesSet set(config);
    speciate(
        set,
        populationOf({fromFirstInput(1, 1.0), fromSecondInput(2, 1.0), fromFirstInput(3, 1.1)}), 0);
    ASSERT_EQ(set.size(), 2u);
    const int first = set.speciesOf(1);
    const int second = set.speciesOf(2);
    EXPECT_NE(first, second);
    EXPECT_EQ(set.speciesOf(3), first);
    EXPECT_EQ(set.get(first).members, (std::vector<neat::GenomeKey>{1, 3}));

    // New genomes, new keys, listed so that the second family comes first.
    speciate(
        set,
        populationOf({fromSecondInput(10, 0.9), fromFirstInput(11, 1.2), fromSecondInput(12, 1.3)}),
        1);
    ASSERT_EQ(set.size(), 2u);
    EXPECT_EQ(set.speciesOf(11), first);
    EXPECT_EQ(set.speciesOf(10), second);
    EXPECT_EQ(set.speciesOf(12), second);
    // Living on does not renew a species: it still counts as created in generation 0.
    EXPECT_EQ(set.get(first).created, 0);

    // The first family dies out and a third appears: the old id is gone and
    // the new species gets an id never used before.
    speciate(set, populationOf({fromSecondInput(20, 1.0), fromOtherInputs(21, 1.0)}), 2);
    ASSERT_EQ(set.size(), 2u);
    EXPECT_EQ(set.species().count(first), 0u);
    EXPECT_EQ(set.speciesOf(20), second);
    const int third = set.speciesOf(21);
    // Being greater than both earlier ids shows that the id of the extinct family is not handed
    // out again.
    EXPECT_GT(third, std::max(first, second));
    EXPECT_EQ(set.get(third).created, 2);
    // Genome 1 belonged to an earlier generation; only the keys of the latest one can be looked
    // up.
    EXPECT_THROW(set.speciesOf(1), std::out_of_range);
}

// The old representative has weight 1.0, and the newcomers are 1.0, 0.2 and 0.5 away from it. Key
// 6 wins although key 5 comes first, and all three stay members.
TEST_F(SpeciesSetTest, RepresentativeIsTheNewMemberClosestToTheOld) {
    neat::SpeciesSet set(config);
    speciate(set, populationOf({fromFirstInput(1, 1.0)}), 0);
    const int species = set.speciesOf(1);

    speciate(set,
             populationOf({fromFirstInput(5, 2.0), fromFirstInput(6, 1.2), fromFirstInput(7, 0.5)}),
             1);
    EXPECT_EQ(set.get(species).representative.key, 6);
    EXPECT_EQ(set.get(species).members, (std::vector<neat::GenomeKey>{5, 6, 7}));
}

TEST_F(SpeciesSetTest, SpeciesFollowsItsMembersAsTheyDrift) {
    // Each generation moves the weight by less than the threshold allows, so
    // the species follows; compared with its founder the last genome would be
    // far outside the threshold.
    neat::SpeciesSet set(config);
    speciate(set, populationOf({fromFirstInput(1, 0.0)}), 0);
    const int species = set.speciesOf(1);
    const neat::Genome founder = fromFirstInput(1, 0.0);
    neat::GenomeKey key = 1;
    // Each genome is 1.0 in weight from the previous one, which represents the species by then as
    // its only member.
    for (int generation = 1; generation <= 8; ++generation) {
        const neat::Genome genome = fromFirstInput(++key, generation * 1.0);
        speciate(set, populationOf({genome}), generation);
        ASSERT_EQ(set.speciesOf(key), species) << "generation " << generation;
    }
    // Confirms the premise: at weight 8.0 the last genome would not be accepted by the founder, so
    // the species can only have followed step by step.
    EXPECT_GT(fromFirstInput(key, 8.0).distance(founder, config), config.compatibilityThreshold);
}

// The species of genome 1 finds no members and disappears, leaving two new ones, {2, 4} and {3,
// 5}. A new species is represented by the genome that founded it, here the first of its kind.
TEST_F(SpeciesSetTest, NewcomersFitNoOldSpeciesGroupAmongThemselves) {
    neat::SpeciesSet set(config);
    speciate(set, populationOf({fromFirstInput(1, 1.0)}), 0);
    speciate(set,
             populationOf({fromSecondInput(2, 1.0), fromOtherInputs(3, 1.0),
                           fromSecondInput(4, 1.05), fromOtherInputs(5, 0.95)}),
             1);
    EXPECT_EQ(set.size(), 2u);
    EXPECT_EQ(set.speciesOf(2), set.speciesOf(4));
    EXPECT_EQ(set.speciesOf(3), set.speciesOf(5));
    EXPECT_EQ(set.get(set.speciesOf(2)).representative.key, 2);
}

// The threshold starts at 1.0 and moves by at most one step per generation. Each set is built
// after the target is changed and is finished with before the next change.
TEST_F(SpeciesSetTest, TargetCountSteersTheThreshold) {
    config.thresholdAdjustStep = 0.25;
    config.thresholdMinimum = 0.6;
    const neat::GenomeMap threeFamilies =
        populationOf({fromFirstInput(1, 1.0), fromSecondInput(2, 1.0), fromOtherInputs(3, 1.0)});

    config.targetSpecies = 2;  // three found: too many, widen
    neat::SpeciesSet widening(config);
    speciate(widening, threeFamilies, 0);
    EXPECT_DOUBLE_EQ(widening.threshold(), 1.25);

    config.targetSpecies = 3;  // just right: unchanged
    neat::SpeciesSet steady(config);
    speciate(steady, threeFamilies, 0);
    EXPECT_DOUBLE_EQ(steady.threshold(), 1.0);

    // Three genomes can never form ten species, so both calls narrow: 1.0 to 0.75, then to 0.5,
    // which is raised to the minimum of 0.6.
    config.targetSpecies = 10;  // too few: narrow, but never below the minimum
    neat::SpeciesSet narrowing(config);
    speciate(narrowing, threeFamilies, 0);
    EXPECT_DOUBLE_EQ(narrowing.threshold(), 0.75);
    speciate(narrowing, threeFamilies, 1);
    EXPECT_DOUBLE_EQ(narrowing.threshold(), 0.6);

    // The step size is still set, so this shows that a target of zero alone switches the
    // adjustment off.
    config.targetSpecies = 0;  // no target: fixed
    neat::SpeciesSet fixed(config);
    speciate(fixed, threeFamilies, 0);
    EXPECT_DOUBLE_EQ(fixed.threshold(), 1.0);
}

}  // namespace
