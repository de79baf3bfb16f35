/*
 * Checks how a FitnessFunction wraps two kinds of callable, those that return nothing and those
 * that return an Evaluation. A void callable still does its work and the call then yields
 * Continue, while an answering one is called once and its answer passed through. A null function
 * pointer or an empty std::function leaves the wrapper testing false, whatever its return type.
 */
#include "neat/evolution/fitness_function.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "evolution_test_support.h"

namespace {

using neat::Evaluation;
using neat::FitnessFunction;

using ScoreAll = void (*)(const neat::GenomeList&, const neat::Config&);

void scoreOne(const neat::GenomeList& genomes, const neat::Config&) {
    for (const auto& entry : genomes) {
        entry.second->fitness = 1.0;
    }
}

struct Generation {
    neat::GenomeMap population;
    neat::GenomeList list;
    Generation() {
        // The list is built after both genomes exist because its entries point into this map.
        // Scores written through the list therefore show up in population, and copying a
        // Generation would leave the copy's list pointing at the original's genomes.
        population[1].key = 1;
        population[2].key = 2;
        list = evolution_test::listOf(population);
    }
};

// An evaluation that returns nothing is one that never stops the run; it
// still does its work.
TEST(FitnessFunction, OneThatReturnsNothingAlwaysContinues) {
    Generation generation;
    const neat::Config config = evolution_test::smallConfig();
    const FitnessFunction evaluate = scoreOne;
    EXPECT_EQ(evaluate(generation.list, config), Evaluation::Continue);
    for (const auto& [key, genome] : generation.population) {
        EXPECT_EQ(genome.fitness, 1.0) << "genome " << key;
    }
}

class Verdict : public ::testing::TestWithParam<Evaluation> {};

TEST_P(Verdict, OneThatAnswersIsHeardAsItAnswers) {
    Generation generation;
    const neat::Config config = evolution_test::smallConfig();
    int calls = 0;
    const FitnessFunction evaluate = [&](const neat::GenomeList&, const neat::Config&) {
        ++calls;
        return GetParam();
    };
    EXPECT_EQ(evaluate(generation.list, config), GetParam());
    EXPECT_EQ(calls, 1);
}

INSTANTIATE_TEST_SUITE_P(Answers, Verdict,
                         ::testing::Values(Evaluation::Continue, Evaluation::Stop));

// Made from nothing callable, it is empty, so that a run can refuse it
// instead of failing in the first generation.
TEST(FitnessFunction, IsEmptyWhenMadeFromNothingCallable) {
    EXPECT_FALSE(FitnessFunction{});
    EXPECT_FALSE(FitnessFunction(ScoreAll{nullptr}));
    EXPECT_FALSE(
        FitnessFunction(std::function<void(const neat::GenomeList&, const neat::Config&)>{}));
    EXPECT_FALSE(
        FitnessFunction(std::function<Evaluation(const neat::GenomeList&, const neat::Config&)>{}));
    // Two real callables serve as the control: a wrapper that always tested false would pass the
    // checks above.
    EXPECT_TRUE(FitnessFunction(scoreOne));
    EXPECT_TRUE(FitnessFunction([](const neat::GenomeList&, const neat::Config&) {}));
}

}  // namespace
