#include "neat/reproduction/reproduction.h"

#include <gtest/gtest.h>

#include <set>
#include <tuple>
#include <vector>

#include "evolution_test_support.h"
#include "neat/evolution/stagnation.h"

namespace {

// With every mutation switched off, a child made without crossover carries
// exactly its parent's genes, so each child shows which genome parented it.
neat::Config copyingConfig(int populationSize) {
    neat::Config config = evolution_test::smallConfig(2, 1, populationSize);
    neat::GenomeConfig& genome = config.genome;
    genome.nodeAddProbability = genome.nodeDeleteProbability = 0.0;
    genome.connectionAddProbability = genome.connectionDeleteProbability = 0.0;
    genome.weight.mutateRate = genome.weight.replaceRate = 0.0;
    genome.bias.mutateRate = genome.bias.replaceRate = 0.0;
    genome.enabledMutateRate = 0.0;
    config.reproduction.crossoverRate = 0.0;
    config.speciation.compatibilityThreshold = 1e9;  // one species
    return config;
}

// copyingConfig, with species told apart by structure alone: which of the
// two inputs a partially connected genome has connected.
neat::Config speciesByStructureConfig(int populationSize) {
    neat::Config config = copyingConfig(populationSize);
    config.speciation.compatibilityThreshold = 0.5;
    config.speciation.compatibilityWeightCoefficient = 0.0;
    config.genome.initialConnection = neat::InitialConnection::Partial;
    config.genome.initialConnectionProbability = 0.5;
    config.reproduction.minSpeciesSize = 3;
    return config;
}

bool sameGenes(const neat::Genome& a, const neat::Genome& b) {
    return a.nodes == b.nodes && a.connections == b.connections;
}

class ReproductionTest : public ::testing::Test {
  protected:
    void makePopulation(const neat::Config& config, int size) {
        reproduction = std::make_unique<neat::Reproduction>(config);
        population = reproduction->createNew(size, tracker, random);
        for (auto& [key, genome] : population) {
            genome.fitness = static_cast<double>(key);  // later keys are fitter
        }
        species = std::make_unique<neat::SpeciesSet>(config.speciation);
        species->speciate(evolution_test::listOf(population), 0);
    }

    RandomSource random{12345};
    neat::InnovationTracker tracker{1};
    neat::ReporterSet reporters;
    std::unique_ptr<neat::Reproduction> reproduction;
    std::unique_ptr<neat::SpeciesSet> species;
    neat::GenomeMap population;
};

TEST_F(ReproductionTest, ElitesPassUnchangedAndOnlySurvivorsParent) {
    neat::Config config = copyingConfig(20);
    config.reproduction.elitism = 2;
    config.reproduction.survivalThreshold = 0.25;  // the top 5 of 20
    makePopulation(config, 20);
    ASSERT_EQ(species->size(), 1u);

    const neat::GenomeMap next =
        reproduction->reproduce(*species, evolution_test::listOf(population), tracker, random);
    ASSERT_EQ(next.size(), 20u);

    // Keys 1..20 with fitness = key: the elites are 20 and 19, the survivors 16..20.
    for (neat::GenomeKey elite : {19, 20}) {
        ASSERT_EQ(next.count(elite), 1u);
        EXPECT_TRUE(sameGenes(next.at(elite), population.at(elite)));
        EXPECT_FALSE(next.at(elite).fitness.has_value());
    }
    std::set<neat::GenomeKey> parentsSeen;
    for (const auto& [key, child] : next) {
        EXPECT_FALSE(child.fitness.has_value());
        if (key == 19 || key == 20) {
            continue;
        }
        EXPECT_GT(key, 20) << "a child needs a key of its own";
        bool fromSurvivor = false;
        for (neat::GenomeKey parent = 16; parent <= 20; ++parent) {
            if (sameGenes(child, population.at(parent))) {
                fromSurvivor = true;
                parentsSeen.insert(parent);
            }
        }
        EXPECT_TRUE(fromSurvivor) << "child " << key << " copies no survivor";
    }
    EXPECT_GT(parentsSeen.size(), 1u) << "parents are drawn from all survivors";
}

TEST_F(ReproductionTest, ChildrenAreAlwaysMutated) {
    neat::Config config = copyingConfig(30);
    config.reproduction.elitism = 0;
    config.genome.weight.mutateRate = 1.0;
    config.genome.weight.mutatePower = 0.5;
    makePopulation(config, 30);
    const neat::GenomeMap next =
        reproduction->reproduce(*species, evolution_test::listOf(population), tracker, random);
    for (const auto& [key, child] : next) {
        for (const auto& [parentKey, parent] : population) {
            EXPECT_FALSE(sameGenes(child, parent))
                << "child " << key << " is an unmutated copy of " << parentKey;
        }
    }
}

TEST_F(ReproductionTest, TheOffspringListIsTheirMapInKeyOrder) {
    // Breeding lists the offspring as it makes them, species by species:
    // each species' elites (old keys) and then its children (new keys). The
    // engine walks that list instead of the map, so it must be the map's
    // own order, entry for entry, with several species and several elites.
    neat::Config config = speciesByStructureConfig(40);
    config.reproduction.elitism = 2;
    makePopulation(config, 40);
    ASSERT_GE(species->size(), 2u);

    neat::GenomeList listed{{7, nullptr}};  // whatever it held goes
    neat::GenomeMap next = reproduction->reproduce(*species, evolution_test::listOf(population),
                                                   tracker, random, &listed);
    ASSERT_EQ(next.size(), 40u);
    EXPECT_EQ(listed, evolution_test::listOf(next));
}

TEST_F(ReproductionTest, SpeciesShareThePopulationByFitness) {
    const neat::Config config = speciesByStructureConfig(40);
    makePopulation(config, 40);
    ASSERT_GE(species->size(), 2u);

    // The species of genome 1 is made clearly fitter than every other.
    const int favoured = species->speciesOf(1);
    for (auto& [key, genome] : population) {
        genome.fitness = species->speciesOf(key) == favoured ? 10.0 : 1.0;
    }
    const std::size_t speciesBefore = species->size();
    const neat::GenomeMap next =
        reproduction->reproduce(*species, evolution_test::listOf(population), tracker, random);
    ASSERT_EQ(next.size(), 40u);
    ASSERT_EQ(species->size(), speciesBefore);
    EXPECT_DOUBLE_EQ(*species->get(favoured).adjustedFitness, 1.0);

    // Each other species gets its minimum; the favoured one the rest. Children
    // copy their parent, so the favoured species' genes show who is whose.
    const std::size_t expectedFavoured = 40 - 3 * (speciesBefore - 1);
    std::size_t fromFavoured = 0;
    for (const auto& entry : next) {
        for (neat::GenomeKey member : species->get(favoured).members) {
            if (sameGenes(entry.second, population.at(member))) {
                ++fromFavoured;
                break;
            }
        }
    }
    EXPECT_EQ(fromFavoured, expectedFavoured);
}

TEST_F(ReproductionTest, StagnantSpeciesAreDroppedAndReported) {
    struct Listener : neat::Reporter {
        void speciesStagnant(int key, const neat::Species&, int) override { keys.push_back(key); }
        std::vector<int> keys;
    };
    auto listener = std::make_shared<Listener>();
    reporters.add(listener);

    neat::Config config = copyingConfig(10);
    config.stagnation.maxStagnation = 1;
    config.stagnation.speciesElitism = 0;
    makePopulation(config, 10);
    const int only = species->species().begin()->first;

    neat::removeStagnantSpecies(*species, evolution_test::listOf(population), 0, config.stagnation,
                                reporters);
    EXPECT_EQ(reproduction->reproduce(*species, evolution_test::listOf(population), tracker, random)
                  .size(),
              10u);
    EXPECT_TRUE(listener->keys.empty());
    // Same members, same fitness a generation later: no improvement, so the
    // only species goes and nothing is left to reproduce.
    species->speciate(evolution_test::listOf(population), 1);
    neat::removeStagnantSpecies(*species, evolution_test::listOf(population), 1, config.stagnation,
                                reporters);
    EXPECT_TRUE(
        reproduction->reproduce(*species, evolution_test::listOf(population), tracker, random)
            .empty());
    EXPECT_EQ(listener->keys, std::vector<int>{only});
    EXPECT_TRUE(species->empty());
}

TEST(RankByFitness, FitnessFirstThenTheLongerThresholdStreakThenTheKey) {
    // key, fitness, streak
    const std::vector<std::tuple<neat::GenomeKey, double, int>> members = {
        {1, 5.0, 0}, {2, 9.0, 0}, {3, 9.0, 2}, {4, 9.0, 5}, {5, 7.0, 9}, {6, 9.0, 2}};
    neat::GenomeMap population;
    neat::Species species;
    for (const auto& [key, fitness, streak] : members) {
        neat::Genome genome = evolution_test::genomeWith(key, {{{-1, 0}, 1.0}});
        genome.fitness = fitness;
        genome.thresholdStreak = streak;
        population.emplace(key, genome);
        species.members.push_back(key);
    }
    std::vector<neat::GenomeKey> order;
    for (const neat::Genome* genome :
         neat::rankByFitness(species, species.memberGenomes(evolution_test::listOf(population)))) {
        order.push_back(genome->key);
    }
    EXPECT_EQ(order, (std::vector<neat::GenomeKey>{4, 3, 6, 2, 5, 1}));
}

TEST(ParentCount, SurvivalThresholdRoundsUpWithAtLeastTwo) {
    EXPECT_EQ(neat::parentCount(20, 0.2), 4);
    EXPECT_EQ(neat::parentCount(21, 0.2), 5);
    EXPECT_EQ(neat::parentCount(10, 0.05), 2);
    EXPECT_EQ(neat::parentCount(1, 0.2), 1);
    EXPECT_EQ(neat::parentCount(7, 1.0), 7);
}

}  // namespace
