#include "lab/train/champion_validation.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <vector>

namespace {

// A generation of stand-in genomes: each has a training fitness, and the
// fake play knows how many validation courses each key survives (the first
// ones, in order), so the right champion is known in advance.
struct FakeRun {
    std::map<neat::GenomeKey, int> skill;  // validation courses survived
    std::vector<neat::Genome> genomes;
    std::atomic<int> plays{0};

    void add(neat::GenomeKey key, double fitness, int survives) {
        neat::Genome genome;
        genome.key = key;
        genome.fitness = fitness;
        genomes.push_back(genome);
        skill[key] = survives;
    }
    neat::GenomeList list() {
        neat::GenomeList list;
        for (neat::Genome& genome : genomes) {
            list.emplace_back(genome.key, &genome);
        }
        return list;
    }
    ChampionValidation::Play play() {
        return [this](const neat::Genome& genome, std::size_t first, std::size_t count) {
            std::vector<bool> survived;
            for (std::size_t course = first; course < first + count; ++course) {
                ++plays;
                survived.push_back(static_cast<int>(course) < skill.at(genome.key));
            }
            return survived;
        };
    }
};

TEST(ChampionValidation, ChoosesTheMostValidatedSurvivalsNotTheTrainingFitness) {
    FakeRun run;
    run.add(1, 900.0, 3);   // lucky in training
    run.add(2, 800.0, 17);  // the skilled one
    run.add(3, 700.0, 9);
    ChampionValidation validation(20, 3, run.play());
    EXPECT_FALSE(validation.considerGeneration(run.list()));
    ASSERT_TRUE(validation.champion());
    EXPECT_EQ(validation.champion()->key, 2);
    EXPECT_EQ(validation.record().survived, 17);
    EXPECT_EQ(validation.record().courses, 20);
    EXPECT_DOUBLE_EQ(validation.record().share(), 0.85);
}

TEST(ChampionValidation, TriesOnlyTheFittestCandidates) {
    FakeRun run;
    run.add(1, 500.0, 4);
    run.add(2, 400.0, 5);
    run.add(3, 100.0, 20);  // perfect, but never among the two fittest
    ChampionValidation validation(20, 2, run.play());
    validation.considerGeneration(run.list());
    EXPECT_EQ(validation.champion()->key, 2);
}

TEST(ChampionValidation, KeepsTheEarlierChampionOnATieAndAcrossGenerations) {
    FakeRun first;
    first.add(1, 10.0, 12);
    ChampionValidation validation(20, 5, first.play());
    validation.considerGeneration(first.list());

    // The same play for a later generation: genome 7 ties, genome 8 is worse.
    first.genomes.clear();
    first.add(7, 50.0, 12);
    first.add(8, 40.0, 2);
    validation.considerGeneration(first.list());
    EXPECT_EQ(validation.champion()->key, 1);

    first.genomes.clear();
    first.add(9, 1.0, 13);
    validation.considerGeneration(first.list());
    EXPECT_EQ(validation.champion()->key, 9);
    EXPECT_EQ(validation.record().survived, 13);
}

TEST(ChampionValidation, StopsOnceTheChampionSurvivesEveryCourse) {
    FakeRun run;
    run.add(1, 30.0, 19);
    ChampionValidation validation(20, 5, run.play());
    EXPECT_FALSE(validation.considerGeneration(run.list()));
    EXPECT_FALSE(validation.perfect());

    run.genomes.clear();
    run.add(2, 30.0, 20);
    run.add(3, 20.0, 20);
    EXPECT_TRUE(validation.considerGeneration(run.list()));
    EXPECT_TRUE(validation.perfect());
    EXPECT_EQ(validation.champion()->key, 2);
}

TEST(ChampionValidation, ValidatesAGenomeOnceAndGivesUpOnOneThatCanOnlyTie) {
    FakeRun run;
    run.add(1, 30.0, 40);  // loses none of the first 40 courses
    ChampionValidation validation(64, 5, run.play());
    validation.considerGeneration(run.list());
    EXPECT_EQ(run.plays, 64);
    EXPECT_EQ(validation.record().survived, 40);

    // The elite again: not played a second time.
    validation.considerGeneration(run.list());
    EXPECT_EQ(run.plays, 64);

    // A genome that loses every course is dropped after the first block of
    // courses in which it has lost 24: it could at best tie.
    run.genomes.clear();
    run.add(2, 30.0, 0);
    validation.considerGeneration(run.list());
    constexpr int block = static_cast<int>(ChampionValidation::COURSE_BLOCK);
    EXPECT_EQ(run.plays, 64 + (24 + block - 1) / block * block);
    EXPECT_EQ(validation.champion()->key, 1);
}

TEST(ChampionValidation, WithoutCoursesNothingIsValidated) {
    FakeRun run;
    run.add(1, 30.0, 0);
    ChampionValidation validation(0, 5, run.play());
    EXPECT_FALSE(validation.considerGeneration(run.list()));
    EXPECT_FALSE(validation.champion());
    EXPECT_EQ(run.plays, 0);
}

}  // namespace
