/*
 * Runs small evolutions in which the test itself hands out the fitness, and compares what the
 * statistics and console reporters made of them with figures computed independently here. A table
 * test attaches its reporter to the population before the run, since the reporter gathers its data
 * while generations are played. It then has the table text written to the working directory and
 * reads it back as cells. The fixture gives such a test a directory of its own, so the fixed file
 * names do not collide. The console tests need no files, as their reporter writes to a string
 * stream.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "evolution_test_support.h"
#include "files/result_set.h"
#include "neat/evolution/population.h"
#include "neat/report/console_reporter.h"
#include "neat/report/statistics_reporter.h"

namespace {

namespace fs = std::filesystem;

// Splits a file into rows of cells without any quoting rules. A missing file is recorded as a
// failure but does not stop the test; no rows come back then, so the caller's check of the row
// count fails too.
std::vector<std::vector<std::string>> readTable(const fs::path& path, char delimiter) {
    std::ifstream in(path);
    EXPECT_TRUE(in) << "missing " << path;
    std::vector<std::vector<std::string>> rows;
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> cells;
        std::string cell;
        std::istringstream fields(line);
        while (std::getline(fields, cell, delimiter)) {
            cells.push_back(cell);
        }
        // std::getline yields nothing after a final delimiter, so a row that ends in an empty cell
        // would come back one column short. "3,0.5," splits into "3" and "0.5", and the third,
        // empty cell is added here. Species fitness rows end like this when the last species is
        // absent.
        if (!line.empty() && line.back() == delimiter) {
            cells.push_back("");
        }
        rows.push_back(cells);
    }
    return rows;
}

// Runs each test in a fresh directory, since the tables go to the working
// directory under fixed names.
class InTemporaryDirectory : public ::testing::Test {
  protected:
    // The old directory is remembered before anything can fail. mkdtemp creates the directory and
    // overwrites the X's in the buffer it is given, which is why the pattern is a modifiable
    // string and is read again afterwards.
    void SetUp() override {
        previous_ = fs::current_path();
        std::string pattern = (fs::temp_directory_path() / "neat-stats-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        directory_ = pattern;
        fs::current_path(directory_);
    }
    // The process must leave the directory before it is deleted; otherwise the next test would
    // start in a working directory that no longer exists. remove_all deletes symbolic links
    // themselves and not what they point to.
    void TearDown() override {
        fs::current_path(previous_);
        fs::remove_all(directory_);
    }

    // Open to the tests, which count its entries and build link targets from it.
    fs::path directory_;

  private:
    fs::path previous_;
};

// What the evaluation handed out, to compare the tables with.
struct Observed {
    // The three vectors grow together, one entry per evaluation, so index g stands for generation
    // g in each.
    std::vector<double> best;
    std::vector<double> mean;
    std::vector<double> stdev;  // of the population
};

// Fitness termination is off so that a run lasts as many generations as asked for; the tests count
// on exact row numbers. The high structural mutation rates vary the number of connections, which
// feeds both the fitness and the split into species.
neat::Config statisticsConfig() {
    neat::Config config = evolution_test::smallConfig(2, 1, 30);
    config.run.noFitnessTermination = true;
    config.speciation.compatibilityThreshold = 1.0;  // several species, some coming and going
    config.genome.nodeAddProbability = 0.5;
    config.genome.connectionAddProbability = 0.5;
    return config;
}

// Plays the generations and records the figures the tables should show. Fitness depends only on a
// genome's key and its number of connections, so it is repeatable yet spread out: key 1 gives 7919
// % 101 = 41, hence 4.1 plus the connection count, and key 2 gives 8.2 plus the count.
Observed runWith(neat::Population& population, int generations) {
    Observed observed;
    population.run(
        [&](const neat::GenomeList& genomes, const neat::Config&) {
            // Fitness here is never negative, so the first genome replaces this starting value.
            double best = -1e300;
            double sum = 0.0;
            for (const auto& [key, genome] : genomes) {
                const double fitness =
                    static_cast<double>((key * 7919) % 101) / 10.0 + genome->connections.size();
                genome->fitness = fitness;
                best = std::max(best, fitness);
                sum += fitness;
            }
            // The spread needs the finished mean, hence the second pass over the genomes. It
            // divides by n and not n - 1, because the table holds the deviation of the whole
            // population and not an estimate from a sample.
            const double mean = sum / genomes.size();
            double squares = 0.0;
            for (const auto& entry : genomes) {
                squares += (*entry.second->fitness - mean) * (*entry.second->fitness - mean);
            }
            observed.best.push_back(best);
            observed.mean.push_back(mean);
            observed.stdev.push_back(std::sqrt(squares / genomes.size()));
        },
        generations);
    return observed;
}

using StatisticsReporterTest = InTemporaryDirectory;

// Writes tables as a run's result does: each under its name, put in place
// together in the working directory.
void writeTables(const std::vector<std::pair<std::string, std::string>>& tables) {
    // Bound to the working directory at the time of the call, which is the fixture's temporary
    // one. Errors from adding or committing pass through to the caller, and the test of the
    // unwritable table relies on that.
    files::ResultSet result(fs::current_path());
    for (const auto& [name, text] : tables) {
        result.add(name, text);
    }
    result.commit();
}

void writeGenomeFitness(const neat::StatisticsReporter& stats, const std::string& delimiter) {
    writeTables(
        {{neat::StatisticsReporter::kGenomeFitnessFile, stats.genomeFitnessTable(delimiter)}});
}

void writeSpeciesCount(const neat::StatisticsReporter& stats, const std::string& delimiter) {
    writeTables(
        {{neat::StatisticsReporter::kSpeciesSizesFile, stats.speciesCountTable(delimiter)}});
}

void writeSpeciesFitness(const neat::StatisticsReporter& stats, const std::string& delimiter) {
    writeTables(
        {{neat::StatisticsReporter::kSpeciesFitnessFile, stats.speciesFitnessTable(delimiter)}});
}

// Uses a semicolon where the other tests use a comma, so a delimiter fixed inside the reporter
// would show up as rows with a single cell.
TEST_F(StatisticsReporterTest, GenomeFitnessTableHoldsBestMeanAndSpreadPerGeneration) {
    neat::Population population(statisticsConfig(), 17);
    auto stats = std::make_shared<neat::StatisticsReporter>();
    population.addReporter(stats);
    const Observed observed = runWith(population, 6);

    writeGenomeFitness(*stats, ";");
    const auto rows = readTable(neat::StatisticsReporter::kGenomeFitnessFile, ';');
    // One header row and six generations.
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"generation", "best_fitness", "mean_fitness",
                                                 "stdev_fitness"}));
    // Row 0 is the header, so generation g sits in row g + 1. EXPECT_DOUBLE_EQ allows only a few
    // units in the last place, which means the text must carry nearly the full precision of a
    // double; output rounded to six digits would fail.
    for (std::size_t g = 0; g < 6; ++g) {
        ASSERT_EQ(rows[g + 1].size(), 4u);
        EXPECT_EQ(rows[g + 1][0], std::to_string(g));
        EXPECT_DOUBLE_EQ(std::stod(rows[g + 1][1]), observed.best[g]);
        EXPECT_DOUBLE_EQ(std::stod(rows[g + 1][2]), observed.mean[g]);
        // A zero deviation would make the tolerance on the next line zero as well. That tolerance
        // is relative because the two sides may add up their squares differently and round apart.
        EXPECT_GT(observed.stdev[g], 0.0);
        EXPECT_NEAR(std::stod(rows[g + 1][3]), observed.stdev[g], 1e-9 * observed.stdev[g]);
        // The reporter's list of best genomes is indexed by generation, and each entry must still
        // hold its fitness after the population has moved on.
        EXPECT_DOUBLE_EQ(*stats->mostFitGenomes()[g].fitness, observed.best[g]);
    }
    // The best of the run may come from any generation, so it is taken over all of them and not
    // from the last.
    double bestOfRun = -1e300;
    for (double best : observed.best) {
        bestOfRun = std::max(bestOfRun, best);
    }
    EXPECT_DOUBLE_EQ(*stats->bestGenome().fitness, bestOfRun);
    EXPECT_FALSE(
        fs::exists(std::string(neat::StatisticsReporter::kGenomeFitnessFile) + ".partial"));
}

TEST_F(StatisticsReporterTest, SpeciesTablesHaveAColumnForEverySpeciesEverSeen) {
    neat::Config config = statisticsConfig();
    neat::Population population(config, 23);
    auto stats = std::make_shared<neat::StatisticsReporter>();
    population.addReporter(stats);

    // What each generation's species looked like when it was evaluated.
    struct Seen : neat::Reporter {
        // Records size and mean fitness per species while the members and their fitness are those
        // of the generation just evaluated. The figures have to be taken here, because breeding
        // replaces the genomes afterwards.
        void postEvaluate(const neat::Config&, const neat::GenomeList& genomes,
                          const neat::SpeciesSet& species, const neat::Genome&) override {
            std::map<int, std::pair<int, double>> generation;
            for (const auto& [key, entry] : species.species()) {
                double sum = 0.0;
                for (neat::GenomeKey member : entry.members) {
                    // The genome list is a sequence of key and genome pairs, so a member is looked
                    // up by scanning for its key.
                    const auto found = std::find_if(
                        genomes.begin(), genomes.end(),
                        [member](const auto& genome) { return genome.first == member; });
                    ASSERT_NE(found, genomes.end()) << "member " << member;
                    sum += *found->second->fitness;
                }
                generation[key] = {static_cast<int>(entry.members.size()),
                                   sum / entry.members.size()};
            }
            generations.push_back(generation);
        }
        // Indexed by generation; each map leads from a species id to its size and mean fitness.
        std::vector<std::map<int, std::pair<int, double>>> generations;
    };
    auto seen = std::make_shared<Seen>();
    population.addReporter(seen);
    runWith(population, 8);

    // Serves as a sorted set: the map's ascending ids give the column order expected in both
    // tables.
    std::map<int, bool> everSeen;
    for (const auto& generation : seen->generations) {
        for (const auto& entry : generation) {
            everSeen[entry.first] = true;
        }
    }
    ASSERT_GE(everSeen.size(), 2u) << "the run should have made several species";
    bool someSpeciesAbsentSometime = false;

    writeSpeciesCount(*stats, ",");
    writeSpeciesFitness(*stats, ",");
    const auto sizes = readTable(neat::StatisticsReporter::kSpeciesSizesFile, ',');
    const auto fitness = readTable(neat::StatisticsReporter::kSpeciesFitnessFile, ',');
    // One header row and eight generations.
    ASSERT_EQ(sizes.size(), 9u);
    ASSERT_EQ(fitness.size(), 9u);
    std::vector<std::string> header = {"generation"};
    for (const auto& entry : everSeen) {
        header.push_back("species_" + std::to_string(entry.first));
    }
    EXPECT_EQ(sizes[0], header);
    EXPECT_EQ(fitness[0], header);

    for (std::size_t g = 0; g < 8; ++g) {
        ASSERT_EQ(sizes[g + 1].size(), header.size()) << "generation " << g;
        ASSERT_EQ(fitness[g + 1].size(), header.size()) << "generation " << g;
        int total = 0;
        // Column 0 holds the generation, so species start at 1. The column advances in step with
        // the walk over the ids, for absent species too.
        std::size_t column = 1;
        for (const auto& entry : everSeen) {
            const auto found = seen->generations[g].find(entry.first);
            const std::string& sizeCell = sizes[g + 1][column];
            const std::string& fitnessCell = fitness[g + 1][column];
            // A species not alive in this generation keeps its column: size 0 and an empty fitness
            // cell, which stays distinct from a real mean of 0.
            if (found == seen->generations[g].end()) {
                someSpeciesAbsentSometime = true;
                EXPECT_EQ(sizeCell, "0");
                EXPECT_EQ(fitnessCell, "");
            } else {
                EXPECT_EQ(sizeCell, std::to_string(found->second.first));
                EXPECT_DOUBLE_EQ(std::stod(fitnessCell), found->second.second);
            }
            // Each genome belongs to one species, so the sizes in a row must add up to the
            // population; a lost or doubly counted species would break the sum.
            total += std::stoi(sizeCell);
            ++column;
        }
        EXPECT_EQ(total, config.run.populationSize) << "generation " << g;
    }
    // Without this check a run whose species all lived throughout would pass and leave the branch
    // for absent species untested.
    EXPECT_TRUE(someSpeciesAbsentSometime) << "the case of an absent species was not exercised";
}

TEST_F(StatisticsReporterTest, UnwritableTableIsAnErrorNamingTheFileAndLeavesNoDebris) {
    neat::Population population(statisticsConfig(), 3);
    auto stats = std::make_shared<neat::StatisticsReporter>();
    population.addReporter(stats);
    runWith(population, 2);

    // A directory where the table should go cannot be replaced by a file.
    fs::create_directory(neat::StatisticsReporter::kSpeciesSizesFile);
    // Only a std::runtime_error is caught, so an exception of an unrelated type escapes and fails
    // the test. The message must contain the file name.
    try {
        writeSpeciesCount(*stats, ",");
        FAIL() << "writing over a directory went unnoticed";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find(neat::StatisticsReporter::kSpeciesSizesFile),
                  std::string::npos)
            << error.what();
    }
    EXPECT_TRUE(fs::is_directory(neat::StatisticsReporter::kSpeciesSizesFile));
    // The one entry left is the blocking directory itself, so a temporary file that outlived the
    // failure would raise the count.
    EXPECT_EQ(std::distance(fs::directory_iterator(directory_), fs::directory_iterator()), 1);

    // An existing table is replaced whole.
    { std::ofstream(neat::StatisticsReporter::kGenomeFitnessFile) << std::string(5000, 'x'); }
    // Three rows are the header and two generations. Remains of the longer old content after the
    // new text would read as a further row.
    writeGenomeFitness(*stats, ",");
    EXPECT_EQ(readTable(neat::StatisticsReporter::kGenomeFitnessFile, ',').size(), 3u);
}

// Whatever another user planted beside the tables under a name the program
// might use for its temporary file, a link is never followed (the file it
// points to stays as it was) and a FIFO is never opened (the save does not
// hang). In a child process held to a time limit, so that a hang fails.
TEST_F(StatisticsReporterTest, PlantedLinksAndFifosBesideTheTablesAreLeftAlone) {
    neat::Population population(statisticsConfig(), 5);
    auto stats = std::make_shared<neat::StatisticsReporter>();
    population.addReporter(stats);
    runWith(population, 2);

    // The links lead to a file in a subdirectory, so a write through any of them would show in
    // that file's content.
    const fs::path outside = directory_ / "outside";
    fs::create_directory(outside);
    { std::ofstream(outside / "precious.txt") << "keep me\n"; }
    const std::string table = neat::StatisticsReporter::kGenomeFitnessFile;
    for (const char* suffix : {".partial", ".tmp", ".new", "~"}) {
        fs::create_symlink(outside / "precious.txt", table + suffix);
    }
    const std::string sizes = neat::StatisticsReporter::kSpeciesSizesFile;
    // Opening a FIFO for writing normally blocks until a reader appears, and none ever does here.
    for (const char* suffix : {".partial", ".tmp", ".new", "~"}) {
        ASSERT_EQ(mkfifo((sizes + suffix).c_str(), 0600), 0);
    }

    // The child shares the file system, so its writes land in this directory. If it hangs, alarm
    // ends it with a signal, which does not count as exit code 0. _Exit leaves without running
    // destructors or exit handlers in the forked copy.
    EXPECT_EXIT(
        {
            alarm(20);
            writeGenomeFitness(*stats, ",");
            writeSpeciesCount(*stats, ",");
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    // Repeated in the test's own process, with the links still in place, so that the resulting
    // table can be examined.
    writeGenomeFitness(*stats, ",");
    EXPECT_EQ(readTable(table, ',').size(), 3u);
    std::ifstream precious(outside / "precious.txt");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(precious), {}), "keep me\n");
    // symlink_status looks at the name itself; plain status would follow a link and accept one
    // that points to a regular file.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(table)));
}

TEST(StatisticsReporter, NoBestGenomeBeforeAnyGeneration) {
    neat::StatisticsReporter stats;
    EXPECT_THROW(stats.bestGenome(), std::logic_error);
}

// The stream is declared first and so destroyed last, outliving the population and the reporter
// that writes to it. The config is taken by value, so callers can alter theirs between runs.
std::string consoleOutput(bool showSpeciesDetail, int generations, neat::Config config) {
    std::ostringstream out;
    neat::Population population(config, 31);
    population.addReporter(std::make_shared<neat::ConsoleReporter>(showSpeciesDetail, out));
    population.run(
        [](const neat::GenomeList& genomes, const neat::Config&) {
            // Fitness 1, 2, 3, 1, 2, 3, ...: mean 2, population stdev sqrt(2/3).
            int i = 0;
            // The mean and deviation hold only when the population is a multiple of 3. With 30
            // genomes, ten get each value: the squares sum to 20, and sqrt(20 / 30) is 0.8165.
            for (const auto& entry : genomes) {
                entry.second->fitness = 1.0 + (i++ % 3);
            }
        },
        generations);
    return out.str();
}

TEST(ConsoleReporter, WritesABlockPerGeneration) {
    neat::Config config = evolution_test::smallConfig(2, 1, 30);
    config.run.noFitnessTermination = true;
    const std::string text = consoleOutput(true, 3, config);
    // The pieces stop before whatever varies, such as the key of the best genome or the measured
    // time.
    for (const char* expected : {"=== Generation 0 ===", "=== Generation 1 ===",
                                 "Fitness: mean 2.0000, stdev 0.8165, best 3.0000",
                                 "Best genome: key ", "Next generation: 30 genomes in ",
                                 "  species   age  size     fitness", "Generation time: "}) {
        EXPECT_NE(text.find(expected), std::string::npos) << "missing '" << expected << "' in\n"
                                                          << text;
    }
    EXPECT_EQ(consoleOutput(false, 2, config).find("  species   age"), std::string::npos);
}

// Three generations are played, 0 to 2, so a next generation is announced after 0 and after 1 but
// not after the last.
TEST(ConsoleReporter, AnnouncesNoGenerationThatIsNeverPlayed) {
    neat::Config config = evolution_test::smallConfig(2, 1, 30);
    config.run.noFitnessTermination = true;
    const std::string text = consoleOutput(true, 3, config);
    int announced = 0;
    for (std::size_t at = text.find("Next generation"); at != std::string::npos;
         at = text.find("Next generation", at + 1)) {
        ++announced;
    }
    EXPECT_EQ(announced, 2) << text;
    EXPECT_EQ(text.find("=== Generation 3 ==="), std::string::npos) << text;
}

// The huge compatibility threshold puts all genomes in one species, and the best fitness is 3 in
// each generation. The species therefore stagnates after one generation, and with no species
// elitism to spare it the population dies out.
TEST(ConsoleReporter, AnnouncesStagnationExtinctionAndSolution) {
    neat::Config config = evolution_test::smallConfig(2, 1, 12);
    config.run.noFitnessTermination = true;
    config.stagnation.maxStagnation = 1;
    config.stagnation.speciesElitism = 0;
    config.speciation.compatibilityThreshold = 1e9;
    const std::string text = consoleOutput(true, 3, config);
    EXPECT_NE(text.find("removed: no improvement for 1 generations"), std::string::npos) << text;
    EXPECT_NE(text.find("All species went extinct: starting a fresh population"), std::string::npos)
        << text;

    // The threshold equals the best fitness handed out, so reaching it exactly must count as
    // solved, already in generation 0 of the five allowed.
    config.run.noFitnessTermination = false;
    config.run.fitnessThreshold = 3.0;
    EXPECT_NE(consoleOutput(true, 5, config).find("Solution found in generation 0: genome "),
              std::string::npos);
}

}  // namespace
