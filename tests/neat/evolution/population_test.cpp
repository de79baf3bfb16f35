/*
 * Drives neat::Population through whole runs on small configurations and fixed seeds, with fitness
 * functions whose effect can be worked out beforehand. The fitness callback is both stimulus and
 * probe: it writes scores through the genome pointers and captures keys and counts that the test
 * checks once run() has returned or thrown. Where the order of events matters, an EventLog is
 * attached with addReporter before the run and read afterwards. Between them the tests pin down
 * what ends a run, which genome is kept as the best, and what state is left for a further call.
 */
#include "neat/evolution/population.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "evolution_test_support.h"
#include "neat/evolution/evolution_error.h"
#include "neat/genome/genome_text.h"

namespace {

using evolution_test::smallConfig;

// With equal scores in each generation no species can improve on its first result, which is what
// the extinction tests need to make species stagnate.
void constantFitness(const neat::GenomeList& genomes, const neat::Config&) {
    for (const auto& entry : genomes) {
        entry.second->fitness = 1.0;
    }
}

// A fitness that depends on the genome's structure and weights, so that
// selection has something to act on.
void structuralFitness(const neat::GenomeList& genomes, const neat::Config&) {
    for (const auto& [key, genome] : genomes) {
        double sum = 0.0;
        for (const auto& entry : genome->connections) {
            if (entry.second.enabled) {
                // tanh keeps each connection's share between -1 and 1, so scores stay small. Other
                // tests rely on that: -1000 has to lie below any structural score and 1e6 above
                // it.
                sum += std::tanh(entry.second.weight);
            }
        }
        // The node term makes growth count even when weights cancel: with nodeCount() 3 and a
        // single enabled connection of weight 0 the score is 0.3.
        genome->fitness = sum + 0.1 * genome->nodeCount();
    }
}

// Records every event in the order the population sends them.
struct EventLog : neat::Reporter {
    void startGeneration(int generation) override { add("start " + std::to_string(generation)); }
    void postEvaluate(const neat::Config&, const neat::GenomeList&, const neat::SpeciesSet&,
                      const neat::Genome&) override {
        add("evaluated");
    }
    void speciesStagnant(int, const neat::Species&, int) override { add("stagnant"); }
    void postReproduction(const neat::Config&, const neat::GenomeMap&) override {
        add("reproduced");
    }
    void completeExtinction(bool willReset) override {
        add(willReset ? "extinct, reset" : "extinct, end");
    }
    void foundSolution(const neat::Config&, int generation, const neat::Genome&) override {
        add("solved " + std::to_string(generation));
    }
    void endGeneration(const neat::Config&, const neat::GenomeMap&,
                       const neat::SpeciesSet&) override {
        add("end");
    }
    void add(const std::string& event) {
        // Only a repeat directly after another "stagnant" is dropped. Other events are kept
        // however often they occur, since the stopped-run test counts "end" and "evaluated".
        if (event == "stagnant" && !events.empty() && events.back() == event) {
            return;  // several species may stagnate at once; once is enough here
        }
        events.push_back(event);
    }
    std::vector<std::string> events;
};

TEST(PopulationRun, EvaluatesEveryGenomeOncePerGenerationInKeyOrder) {
    neat::Config config = smallConfig(2, 1, 25);
    config.run.noFitnessTermination = true;
    config.run.fitnessThreshold = 0.0;  // would end the run at once if termination were on
    neat::Population population(config, 7);

    int calls = 0;
    population.run(
        [&](const neat::GenomeList& genomes, const neat::Config& given) {
            ++calls;
            // Comparing addresses shows that the callback is handed the population's own
            // configuration and not a copy.
            EXPECT_EQ(&given, &population.config());
            // ASSERT_EQ leaves only this lambda, not the test, and compiles here because the
            // lambda returns void. The genomes would then stay unscored, which the run reports as
            // an error of its own.
            ASSERT_EQ(genomes.size(), 25u);
            for (std::size_t i = 0; i < genomes.size(); ++i) {
                EXPECT_EQ(genomes[i].first, genomes[i].second->key);
                EXPECT_FALSE(genomes[i].second->fitness.has_value())
                    << "the evaluation must not see last generation's fitness";
                if (i > 0) {
                    // Strictly rising keys also rule out a genome being listed twice.
                    EXPECT_LT(genomes[i - 1].first, genomes[i].first);
                }
            }
            // Scoring comes last, after the checks that no fitness is set, and cannot be left out:
            // a genome still without fitness when the callback returns ends the run with an
            // EvolutionError.
            structuralFitness(genomes, given);
        },
        6);
    EXPECT_EQ(calls, 6);
    EXPECT_EQ(population.generation(), 5) << "no generation is bred after the last one played";
    EXPECT_EQ(population.genomes().size(), 25u);
}

TEST(PopulationRun, GenomeLeftWithoutFitnessIsNamed) {
    neat::Population population(smallConfig(), 3);
    neat::GenomeKey skipped = 0;
    const auto forgetOne = [&](const neat::GenomeList& genomes, const neat::Config&) {
        for (std::size_t i = 0; i < genomes.size(); ++i) {
            // The fifth genome is passed over while those around it are scored, so the run has to
            // find a gap in the middle of the list. Its key is captured because the error message
            // must name exactly this genome.
            if (i == 4) {
                skipped = genomes[i].first;
                continue;
            }
            genomes[i].second->fitness = 1.0;
        }
    };
    try {
        population.run(forgetOne, 3);
        FAIL() << "a missing fitness went unnoticed";
    } catch (const neat::EvolutionError& error) {
        // The space after the key keeps a longer number from matching: if genome 5 was skipped, a
        // message about "genome 51 " does not contain "genome 5 ".
        EXPECT_NE(std::string(error.what()).find("genome " + std::to_string(skipped) + " "),
                  std::string::npos)
            << error.what();
    }
}

TEST(PopulationRun, NotANumberFitnessIsRejected) {
    neat::Population population(smallConfig(), 3);
    const auto poison = [](const neat::GenomeList& genomes, const neat::Config& config) {
        // Everyone is scored first, so a missing fitness cannot be what makes the run throw. The
        // NaN then replaces one valid score, and as it compares false with every number, ordinary
        // greater-or-less tests would not notice it.
        constantFitness(genomes, config);
        genomes.back().second->fitness = std::numeric_limits<double>::quiet_NaN();
    };
    EXPECT_THROW(population.run(poison, 2), neat::EvolutionError);
}

TEST(PopulationRun, RejectsAnEmptyGenerationLimit) {
    neat::Population population(smallConfig(), 3);
    EXPECT_THROW(population.run(constantFitness, 0), std::invalid_argument);
}

struct TerminationCase {
    const char* name;
    neat::FitnessCriterion criterion;
    double threshold;
    bool noFitnessTermination;
    // 1 where generation 0 already meets the criterion, 4 where only the limit passed to run()
    // ends it.
    int expectedGenerations;
};

class Termination : public ::testing::TestWithParam<TerminationCase> {};

// Every generation: the first genome of the list scores 10, the rest 1
// (population 10: max 10, mean 1.9, min 1).
TEST_P(Termination, CriterionDecidesWhenTheRunEnds) {
    const TerminationCase& c = GetParam();
    neat::Config config = smallConfig(2, 1, 10);
    config.run.fitnessCriterion = c.criterion;
    config.run.fitnessThreshold = c.threshold;
    config.run.noFitnessTermination = c.noFitnessTermination;
    neat::Population population(config, 11);
    // The log is shared with the population so that the test can still read it after the run.
    auto log = std::make_shared<EventLog>();
    population.addReporter(log);
    int calls = 0;
    population.run(
        [&](const neat::GenomeList& genomes, const neat::Config&) {
            ++calls;
            for (const auto& entry : genomes) {
                entry.second->fitness = 1.0;
            }
            // Written after the loop, which would otherwise overwrite it with 1. The mean is then
            // (10 + 9 * 1) / 10 = 1.9.
            genomes.front().second->fitness = 10.0;
        },
        4);
    EXPECT_EQ(calls, c.expectedGenerations);
    // A run that used up its limit of 4 is taken as unsolved, so no case may expect a solution in
    // the fourth generation. Generations count from 0, so one call means "solved 0". An unsolved
    // run ends on "evaluated", because its last generation is neither bred from nor closed with
    // endGeneration.
    const bool solved = calls < 4;
    EXPECT_EQ(log->events.back(),
              solved ? "solved " + std::to_string(calls - 1) : std::string("evaluated"));
}

// The reached cases set the threshold equal to the statistic itself, which pins down that meeting
// it is enough. In the last case the maximum of 10 is far above the threshold of 0, yet the run
// plays all 4 generations because termination is off.
INSTANTIATE_TEST_SUITE_P(
    Table, Termination,
    ::testing::Values(
        TerminationCase{"max_reached", neat::FitnessCriterion::Max, 10.0, false, 1},
        TerminationCase{"max_not_reached", neat::FitnessCriterion::Max, 10.5, false, 4},
        TerminationCase{"mean_reached", neat::FitnessCriterion::Mean, 1.9, false, 1},
        TerminationCase{"mean_not_reached", neat::FitnessCriterion::Mean, 2.0, false, 4},
        TerminationCase{"min_reached", neat::FitnessCriterion::Min, 1.0, false, 1},
        TerminationCase{"min_not_reached", neat::FitnessCriterion::Min, 1.5, false, 4},
        TerminationCase{"termination_off", neat::FitnessCriterion::Max, 0.0, true, 4}),
    [](const ::testing::TestParamInfo<TerminationCase>& info) { return info.param.name; });

TEST(PopulationRun, ReturnsTheBestGenomeOfTheWholeRun) {
    neat::Config config = smallConfig(2, 1, 20);
    config.run.noFitnessTermination = true;
    neat::Population population(config, 5);
    // Fitness falls with every generation, so the best genome is one of the
    // first generation, long replaced by the end.
    int generation = 0;
    neat::Genome expected;
    population.run(
        [&](const neat::GenomeList& genomes, const neat::Config&) {
            for (const auto& [key, genome] : genomes) {
                // The key adds at most 0.6, less than the 10 lost per generation, so no later
                // genome can overtake the first generation. Key 13 scores 100.6 in generation 0,
                // while the highest possible score in generation 1 is 90.6.
                genome->fitness = 100.0 - 10.0 * generation + (key % 7) / 10.0;
                // With 20 genomes and only seven possible remainders, scores tie. The strict
                // comparison keeps the first of the tied genomes in list order, so the key check
                // below also requires best() to keep the earliest. A copy is stored because
                // breeding replaces the genomes the list points to.
                if (generation == 0 &&
                    (!expected.fitness || *genome->fitness > *expected.fitness)) {
                    expected = *genome;
                }
            }
            ++generation;
        },
        5);
    const neat::Genome& best = *population.best();
    EXPECT_EQ(best.key, expected.key);
    EXPECT_EQ(best.fitness, expected.fitness);
    EXPECT_EQ(best.connections, expected.connections);
}

TEST(PopulationRun, ReportsEventsInOrder) {
    neat::Config config = smallConfig(2, 1, 10);
    config.run.fitnessThreshold = 1.0;
    neat::Population population(config, 5);
    auto log = std::make_shared<EventLog>();
    population.addReporter(log);

    int generation = 0;
    population.run(
        [&](const neat::GenomeList& genomes, const neat::Config&) {
            for (const auto& entry : genomes) {
                // Giving the whole generation one score makes maximum, mean and minimum agree, so
                // the outcome does not hang on which criterion is configured. The threshold of 1
                // is first met in the third generation, number 2.
                entry.second->fitness = generation == 2 ? 1.0 : 0.0;
            }
            ++generation;
        },
        10);
    // The solved generation stops after its evaluation: it has no "reproduced" and no "end",
    // unlike the two before it.
    EXPECT_EQ(log->events, (std::vector<std::string>{"start 0", "evaluated", "reproduced", "end",
                                                     "start 1", "evaluated", "reproduced", "end",
                                                     "start 2", "evaluated", "solved 2"}));
}

// Constant fitness and a stagnation limit of one generation: every species
// is stagnant in the second generation.
neat::Config dyingConfig(bool resetOnExtinction) {
    neat::Config config = smallConfig(2, 1, 12);
    // Keeps the constant fitness from ending the run through the threshold before the species have
    // had time to stagnate.
    config.run.noFitnessTermination = true;
    config.run.resetOnExtinction = resetOnExtinction;
    config.stagnation.maxStagnation = 1;
    // A species protected by elitism would outlive its stagnation, and the population would never
    // die out completely.
    config.stagnation.speciesElitism = 0;
    config.speciation.compatibilityThreshold = 1e9;  // one species, so none can be young
    return config;
}

TEST(PopulationRun, CompleteExtinctionStartsAFreshPopulation) {
    neat::Population population(dyingConfig(true), 9);
    auto log = std::make_shared<EventLog>();
    population.addReporter(log);
    neat::GenomeKey highestKeyBefore = 0;
    int calls = 0;
    population.run(
        [&](const neat::GenomeList& genomes, const neat::Config& config) {
            // Only the first two calls record a key. The third already sees the fresh population,
            // and recording there would make the comparison below one of the new genomes with
            // themselves.
            if (++calls < 3) {
                highestKeyBefore = genomes.back().first;
            }
            constantFitness(genomes, config);
        },
        3);
    // Generation 1 has "extinct, reset" where generation 0 has "reproduced", and still closes with
    // "end". The fresh population is then played as generation 2, so numbering goes on through the
    // reset.
    const std::vector<std::string> expected = {
        "start 0",  "evaluated",      "reproduced", "end",     "start 1",  "evaluated",
        "stagnant", "extinct, reset", "end",        "start 2", "evaluated"};
    EXPECT_EQ(log->events, expected);
    ASSERT_EQ(population.genomes().size(), 12u);
    // The map is ordered by key, so if its first genome is above the old maximum, so are the
    // others.
    EXPECT_GT(population.genomes().begin()->first, highestKeyBefore)
        << "the fresh population is made of new genomes";
    EXPECT_FALSE(population.species().empty());
    // And the run goes on with it.
    EXPECT_NO_THROW(population.run(constantFitness, 1));
}

// A caller's restart makes the next generation a fresh one, numbered on from
// the last, while the run's best genome stays; before the generation in hand
// is played it is refused.
TEST(PopulationRun, RestartStartsAFreshGenerationAndKeepsTheBest) {
    neat::Population population(smallConfig(), 4);
    EXPECT_THROW(population.restart(), std::logic_error);
    population.run(structuralFitness, 3);
    // Copied before the restart, so that the later comparisons are against the best as it stood
    // then.
    const neat::Genome best = *population.best();
    const neat::GenomeKey highestKeyBefore = population.genomes().rbegin()->first;
    const int generationBefore = population.generation();

    population.restart();
    EXPECT_EQ(population.generation(), generationBefore + 1);
    // The fresh generation is waiting to be played, which is why the next run() evaluates it first
    // and does not breed from it.
    EXPECT_FALSE(population.evaluated());
    EXPECT_GT(population.genomes().begin()->first, highestKeyBefore)
        << "the fresh population is made of new genomes";
    EXPECT_EQ(population.best()->key, best.key);

    int played = -1;
    population.run(
        [&](const neat::GenomeList& genomes, const neat::Config&) {
            played = genomes.front().second->key;
            for (const auto& entry : genomes) {
                entry.second->fitness = -1000.0;  // below any structural fitness
            }
        },
        1);
    EXPECT_GT(played, highestKeyBefore) << "the fresh generation is the one played next";
    EXPECT_EQ(population.best()->key, best.key) << "a worse fresh generation keeps the best";
}

TEST(PopulationRun, CompleteExtinctionWithoutResetIsAnError) {
    neat::Population population(dyingConfig(false), 9);
    auto log = std::make_shared<EventLog>();
    population.addReporter(log);
    try {
        population.run(constantFitness, 5);
        FAIL() << "extinction went unreported";
    } catch (const neat::EvolutionError& error) {
        EXPECT_NE(std::string(error.what()).find("extinction"), std::string::npos) << error.what();
    }
    // Reporters hear of the extinction before the exception leaves run(), so a log is complete
    // even when the run fails.
    EXPECT_EQ(log->events.back(), "extinct, end");
}

// Records the text of each genome as it is evaluated, 40 in each of 12 generations, and last the
// species count, 481 entries in all. Comparing whole histories catches a run that drifts apart
// midway, which comparing final winners could miss.
std::vector<std::string> runAndDescribe(std::uint64_t seed) {
    neat::Config config = smallConfig(3, 2, 40);
    config.run.noFitnessTermination = true;
    config.genome.nodeAddProbability = 0.3;
    config.speciation.targetSpecies = 4;
    neat::Population population(config, seed);
    std::vector<std::string> history;
    population.run(
        [&](const neat::GenomeList& genomes, const neat::Config& given) {
            structuralFitness(genomes, given);
            for (const auto& entry : genomes) {
                history.push_back(neat::toText(*entry.second));
            }
        },
        12);
    history.push_back(std::to_string(population.species().size()));
    return history;
}

TEST(PopulationRun, SameSeedSameRun) {
    const std::vector<std::string> first = runAndDescribe(2024);
    EXPECT_EQ(first, runAndDescribe(2024));
    // A second seed is the control: if it gave the same history, the equality above would say
    // nothing about the seed.
    EXPECT_NE(first, runAndDescribe(2025));
}

// Which genome of each generation reaches the threshold 10 (the others
// score 1), for the lasting-solution rule.
enum class Solver { LowestKeyAlways, LowestKeyExceptGeneration1, NewestKeyOnly };

struct LastingCase {
    const char* name;
    Solver solver;
    int expectedGenerations;  // evaluations made before the run ended
    bool endsWithSolution;
};

class LastingSolution : public ::testing::TestWithParam<LastingCase> {};

// With solution_evaluations 3, a run ends only once one genome, carried over
// unchanged, has reached the threshold three generations in a row; it then
// returns that genome.
TEST_P(LastingSolution, RunEndsWithAGenomeThatHeldTheThreshold) {
    const LastingCase& c = GetParam();
    neat::Config config = smallConfig(2, 1, 12);
    config.run.fitnessThreshold = 10.0;
    config.run.solutionEvaluations = 3;
    neat::Population population(config, 5);
    auto log = std::make_shared<EventLog>();
    population.addReporter(log);
    int generation = 0;
    neat::GenomeKey lowestKey = 0;
    neat::GenomeKey firstSolverKey = 0;
    population.run(
        [&](const neat::GenomeList& genomes, const neat::Config&) {
            for (const auto& entry : genomes) {
                entry.second->fitness = 1.0;
            }
            // The list is in key order and new genomes get higher keys, so the front is the
            // longest-standing genome and the back a newborn. A genome carried over keeps its key
            // and can build up a streak, while the newest is a different one each generation and
            // never gets past 1.
            neat::Genome* solver =
                c.solver == Solver::NewestKeyOnly ? genomes.back().second : genomes.front().second;
            // In generation 1 nobody reaches the threshold in this case, so the streak begun in
            // generation 0 is lost and has to start again.
            if (!(c.solver == Solver::LowestKeyExceptGeneration1 && generation == 1)) {
                solver->fitness = 10.0;
            }
            if (generation == 0) {
                firstSolverKey = solver->key;
            }
            // Overwritten on each call, so after the run it holds the lowest key of the last
            // generation played.
            lowestKey = genomes.front().first;
            ++generation;
        },
        8);
    const neat::Genome winner = population.winner();
    EXPECT_EQ(generation, c.expectedGenerations);
    if (c.endsWithSolution) {
        EXPECT_EQ(log->events.back(), "solved " + std::to_string(generation - 1));
        EXPECT_EQ(winner.key, lowestKey) << "the genome that held the threshold is returned";
        EXPECT_EQ(winner.thresholdStreak, 3);
    } else {
        EXPECT_EQ(log->events.back(), "evaluated");
        // Each solver reached the threshold just once, so all streaks tie at 1 and the earliest
        // solver has to win.
        EXPECT_EQ(winner.key, firstSolverKey)
            << "without a lasting solution, the first genome to hold the threshold longest";
        EXPECT_EQ(winner.thresholdStreak, 1);
    }
}

// Held from the start, the streak covers generations 0, 1 and 2, making 3 evaluations. Broken in
// generation 1, it restarts and covers 2, 3 and 4, making 5. With a new solver each time it never
// reaches 3, and the limit of 8 ends the run.
INSTANTIATE_TEST_SUITE_P(
    Table, LastingSolution,
    ::testing::Values(LastingCase{"held_from_the_start", Solver::LowestKeyAlways, 3, true},
                      LastingCase{"streak_broken_once", Solver::LowestKeyExceptGeneration1, 5,
                                  true},
                      LastingCase{"never_the_same_genome_twice", Solver::NewestKeyOnly, 8, false}),
    [](const ::testing::TestParamInfo<LastingCase>& info) { return info.param.name; });

// Scores like structuralFitness until generation `stopIn`; there it gives
// the first genome a score no real generation reaches, leaves the others
// unscored and asks the run to stop, as a closed game window does.
struct StopInGeneration {
    static constexpr double kPartialScore = 1e6;

    // The generation is noted before anything else, so seen also holds the call that asks for the
    // stop.
    neat::Evaluation operator()(const neat::GenomeList& genomes, const neat::Config& config) {
        seen.push_back(population->generation());
        if (population->generation() != stopIn) {
            structuralFitness(genomes, config);
            return neat::Evaluation::Continue;
        }
        // One absurdly high score would show up as the run's best if the stopped generation were
        // counted. The genomes left unscored would make the run throw if it looked for missing
        // fitness before honouring the stop.
        genomes.front().second->fitness = kPartialScore;
        for (const auto& entry : genomes) {
            stoppedKeys.push_back(entry.first);
        }
        return neat::Evaluation::Stop;
    }

    // Not owned: it must be the population being run and must outlive the calls, since each call
    // asks it for the current generation.
    const neat::Population* population;
    int stopIn;
    std::vector<int> seen;  // the generation of every call
    std::vector<neat::GenomeKey> stoppedKeys;
};

// Turns what writeText puts out into one string, so that two populations can be compared in a
// single check.
std::string populationText(const neat::Population& population) {
    std::ostringstream text;
    population.writeText(text);
    return text.str();
}

class StoppedRun : public ::testing::TestWithParam<int> {};

// The run unwinds from the generation that was asked to stop: nothing bred,
// nothing of it kept, and its reporters heard it start and nothing more.
TEST_P(StoppedRun, LeavesTheStoppedGenerationUnplayed) {
    const int stopIn = GetParam();
    neat::Population population(smallConfig(2, 1, 20), 6);
    auto log = std::make_shared<EventLog>();
    population.addReporter(log);
    StopInGeneration evaluate{&population, stopIn, {}, {}};

    // std::ref makes the run call this very object. Passed by value, a copy would collect seen and
    // stoppedKeys and the ones read below would stay empty.
    EXPECT_EQ(population.run(std::ref(evaluate), 5), neat::RunEnd::Stopped);

    // Generations 0 to stopIn are each evaluated once, so a stop in generation 2 means three
    // calls.
    EXPECT_EQ(evaluate.seen.size(), static_cast<std::size_t>(stopIn + 1))
        << "no generation is played after the stop";
    EXPECT_EQ(population.generation(), stopIn);
    EXPECT_FALSE(population.evaluated());
    std::vector<neat::GenomeKey> inHand;
    for (const auto& [key, genome] : population.genomes()) {
        inHand.push_back(key);
        EXPECT_FALSE(genome.fitness.has_value()) << "genome " << key << " kept a partial score";
    }
    // Both sequences are in key order, the map by its ordering and the list by how it is built, so
    // they can be compared element by element.
    EXPECT_EQ(inHand, evaluate.stoppedKeys) << "nothing was bred from the stopped generation";
    EXPECT_EQ(log->events.back(), "start " + std::to_string(stopIn));
    // For a stop in generation 2 the two counts are 2 each, from generations 0 and 1.
    EXPECT_EQ(std::count(log->events.begin(), log->events.end(), "end"), stopIn)
        << "endGeneration is heard for the generations before the stop only";
    EXPECT_EQ(std::count(log->events.begin(), log->events.end(), "evaluated"), stopIn);
    if (stopIn == 0) {
        // Stopped in its first generation, the run has no scored genome to offer, so best() is
        // empty and winner() throws.
        EXPECT_FALSE(population.best().has_value());
        EXPECT_THROW(population.winner(), neat::EvolutionError);
    } else {
        ASSERT_TRUE(population.best().has_value());
        EXPECT_LT(*population.best()->fitness, StopInGeneration::kPartialScore)
            << "the stopped generation's partial score became the run's best";
        EXPECT_LT(*population.winner().fitness, StopInGeneration::kPartialScore);
    }
}

// 0 covers a stop with no history behind it, 2 a stop when there is already a best genome that the
// partial score could displace.
INSTANTIATE_TEST_SUITE_P(InGeneration, StoppedRun, ::testing::Values(0, 2));

// A further call plays the stopped generation from its start: the run then
// is the one that was never stopped, state and winner alike.
TEST(PopulationRun, RunGoesOnAfterAStopAsIfNeverStopped) {
    const neat::Config config = smallConfig(2, 1, 20);
    neat::Population straight(config, 6);
    auto straightLog = std::make_shared<EventLog>();
    straight.addReporter(straightLog);
    EXPECT_EQ(straight.run(structuralFitness, 5), neat::RunEnd::Finished);

    neat::Population interrupted(config, 6);
    auto log = std::make_shared<EventLog>();
    interrupted.addReporter(log);
    StopInGeneration evaluate{&interrupted, 2, {}, {}};
    ASSERT_EQ(interrupted.run(std::ref(evaluate), 5), neat::RunEnd::Stopped);
    // Generations count from 0, so -1 never matches and the same object now scores each generation
    // like structuralFitness.
    evaluate.stopIn = -1;
    // The limit counts generations played by this call: 2, 3 and 4 bring the interrupted run to
    // where the straight run of five ended.
    EXPECT_EQ(interrupted.run(std::ref(evaluate), 3), neat::RunEnd::Finished);

    // Generation 2 appears twice, once for the call that stopped and once for its replay.
    EXPECT_EQ(evaluate.seen, (std::vector<int>{0, 1, 2, 2, 3, 4}));
    EXPECT_EQ(populationText(interrupted), populationText(straight));
    EXPECT_EQ(interrupted.winner(), straight.winner());
    // The reporters hear what they heard of the run never stopped, with the
    // stopped generation's start once more: its predecessor is not bred twice.
    std::vector<std::string> expected = straightLog->events;
    // The search must succeed before the insertion, because with no "start 2" the extra event
    // would merely be appended at the end.
    const auto secondStart = std::find(expected.begin(), expected.end(), "start 2");
    ASSERT_NE(secondStart, expected.end());
    expected.insert(secondStart, "start 2");
    EXPECT_EQ(log->events, expected);
}

TEST(PopulationRun, RefusesAnEmptyFitnessFunction) {
    neat::Population population(smallConfig(), 3);
    EXPECT_THROW(population.run(neat::FitnessFunction{}, 1), std::invalid_argument);
    EXPECT_THROW(
        population.run(std::function<void(const neat::GenomeList&, const neat::Config&)>{}, 1),
        std::invalid_argument);
    // The refusal comes before any generation is played, so the population remains at its starting
    // generation.
    EXPECT_EQ(population.generation(), 0);
}

}  // namespace
