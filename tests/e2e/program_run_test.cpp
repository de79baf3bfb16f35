// The real program from its entry to its end, headless: a whole training run
// with networks that never jump (every generation lasts 39 frames), and the
// ways it refuses to start.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "neat/genome/genome_text.h"
#include "neat/report/statistics_reporter.h"
#include "program_sandbox.h"
#include "support/test_configs.h"

namespace {

const std::string OLD_GENOME = "genome text of an earlier run\n";

std::string bestGenomeBlock(const std::string& text) {
    return "\nBest genome:\n" + text + "\n";
}

bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() &&
           text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

int lineCount(const std::string& text) {
    int lines = 0;
    for (const char c : text) {
        lines += c == '\n' ? 1 : 0;
    }
    return lines;
}

bool isOneLineNaming(const std::string& err, const std::string& name) {
    return lineCount(err) == 1 && err.rfind("zindle: ", 0) == 0 &&
           err.find(name) != std::string::npos;
}

// A normal end: the three tables, "genom.txt" replaced by two genome texts
// back to back, and the same two texts as the last two blocks of output.
void expectResultsOfACompleteRun(const ProgramSandbox& sandbox,
                                 const ProgramSandbox::Result& result) {
    ASSERT_TRUE(result.exited) << result.err;
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(sandbox.workFiles(),
              (std::set<std::string>{"floor.png", "genom.txt",
                                     neat::StatisticsReporter::kGenomeFitnessFile,
                                     neat::StatisticsReporter::kSpeciesSizesFile,
                                     neat::StatisticsReporter::kSpeciesFitnessFile}));
    // A header and one row for each of the 30 generations.
    EXPECT_EQ(lineCount(sandbox.readWorkFile(neat::StatisticsReporter::kGenomeFitnessFile)), 31);

    const std::string genomeFile = sandbox.readWorkFile("genom.txt");
    const std::vector<neat::Genome> genomes = neat::parseGenomes(genomeFile);
    ASSERT_EQ(genomes.size(), 2u) << genomeFile;
    const std::string winnerText = neat::toText(genomes[0]);
    const std::string bestText = neat::toText(genomes[1]);
    EXPECT_EQ(genomeFile, winnerText + bestText) << "nothing between or after the two texts";
    for (const neat::Genome& genome : genomes) {
        // 39 frames of 0.01 each, summed one by one.
        double credit = 0.0;
        for (int frame = 0; frame < 39; ++frame) {
            credit += 0.01;
        }
        EXPECT_EQ(genome.fitness, credit);
    }
    EXPECT_TRUE(endsWith(result.out, bestGenomeBlock(winnerText) + bestGenomeBlock(bestText)))
        << result.out.substr(result.out.size() > 400 ? result.out.size() - 400 : 0);
}

TEST(ProgramRun, TrainsThirtyGenerationsAndLeavesItsResults) {
    ProgramSandbox sandbox;
    sandbox.installFloor();
    sandbox.writeConfig(neverJumpConfig(4));
    sandbox.writeWorkFile("genom.txt", std::string(20000, '#') + "\n" + OLD_GENOME);

    const ProgramSandbox::Result result = sandbox.runHeadless();
    expectResultsOfACompleteRun(sandbox, result);
    EXPECT_NE(result.out.find("Generation 29"), std::string::npos) << "the console report";
    EXPECT_EQ(result.out.find("Generation 30"), std::string::npos);
}

// The working directory holds a configuration the program must not read: it
// would stop the run at once. The one beside the program is the one used.
TEST(ProgramRun, ReadsTheConfigurationBesideTheProgramNotInTheWorkingDirectory) {
    ProgramSandbox sandbox;
    sandbox.installFloor();
    sandbox.writeConfig(neverJumpConfig(2));
    sandbox.writeWorkFile("config-params.txt", "not a configuration\n");

    const ProgramSandbox::Result result = sandbox.runHeadless();
    ASSERT_TRUE(result.exited) << result.err;
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(sandbox.readWorkFile("config-params.txt"), "not a configuration\n");
    EXPECT_EQ(neat::parseGenomes(sandbox.readWorkFile("genom.txt")).size(), 2u);
}

// Standard output that takes no writes loses the best genomes the run was
// for: a failure, told on standard error, after "genom.txt" has been written.
TEST(ProgramRun, StandardOutputThatCannotBeWrittenIsAFailure) {
    ProgramSandbox sandbox;
    sandbox.installFloor();
    sandbox.writeConfig(neverJumpConfig(3));
    sandbox.setOutput(ProgramSandbox::Output::Full);

    const ProgramSandbox::Result result = sandbox.runHeadless();
    ASSERT_TRUE(result.exited) << result.err;
    EXPECT_NE(result.exitStatus, 0);
    EXPECT_TRUE(isOneLineNaming(result.err, "standard output")) << result.err;
    EXPECT_EQ(neat::parseGenomes(sandbox.readWorkFile("genom.txt")).size(), 2u);
}

// Running out of memory says what the program was doing and with which file,
// not just "std::bad_alloc". 1,666 genomes of 6,001 genes each fit the
// configuration's limit but not the 400 MB the program is given here.
TEST(ProgramRun, OutOfMemoryNamesWhatWasBeingDoneAndTheFile) {
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "AddressSanitizer needs more address space than the limit allows";
#endif
    std::string config = neverJumpConfig(1666);
    config.replace(config.find("num_hidden = 0"), 14, "num_hidden = 1000");
    config.replace(config.find("initial_connection = none"), 25, "initial_connection = full");
    ProgramSandbox sandbox;
    sandbox.installFloor();
    sandbox.writeConfig(config);
    sandbox.setMemoryLimit(std::size_t{400} << 20);

    const ProgramSandbox::Result result = sandbox.runHeadless();
    ASSERT_TRUE(result.exited) << result.err;
    EXPECT_NE(result.exitStatus, 0);
    EXPECT_TRUE(isOneLineNaming(result.err, "config-params.txt")) << result.err;
    EXPECT_EQ(result.err.rfind("zindle: out of memory while ", 0), 0u) << result.err;
    EXPECT_EQ(sandbox.workFiles(), std::set<std::string>{"floor.png"});
}

struct RefusalCase {
    const char* name;
    std::string config;  // empty: no config-params.txt beside the program
    bool withFloor;
    const char* namedInError;
};

std::string threeInputConfig() {
    std::string text = neverJumpConfig(3);
    text.replace(text.find("num_inputs = 4"), 14, "num_inputs = 3");
    return text;
}

std::ostream& operator<<(std::ostream& out, const RefusalCase& c) {
    return out << c.name;
}

class ProgramRefusal : public ::testing::TestWithParam<RefusalCase> {};

// Every refusal is one line on standard error naming the file, a non-zero
// exit, no "Best genome:" block, no table, and an earlier "genom.txt" intact.
TEST_P(ProgramRefusal, EndsWithOneLineAndWritesNothing) {
    const RefusalCase c = GetParam();
    ProgramSandbox sandbox;
    if (c.withFloor) {
        sandbox.installFloor();
    }
    if (!c.config.empty()) {
        sandbox.writeConfig(c.config);
    }
    sandbox.writeWorkFile("genom.txt", OLD_GENOME);

    const ProgramSandbox::Result result = sandbox.runHeadless();
    ASSERT_TRUE(result.exited) << result.err;
    EXPECT_NE(result.exitStatus, 0);
    EXPECT_TRUE(isOneLineNaming(result.err, c.namedInError)) << result.err;
    EXPECT_EQ(result.out.find("Best genome:"), std::string::npos);
    EXPECT_EQ(sandbox.readWorkFile("genom.txt"), OLD_GENOME);
    std::set<std::string> expected{"genom.txt"};
    if (c.withFloor) {
        expected.insert("floor.png");
    }
    EXPECT_EQ(sandbox.workFiles(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Start, ProgramRefusal,
    ::testing::Values(RefusalCase{"missing_config", "", true, "config-params.txt"},
                      RefusalCase{"missing_floor", neverJumpConfig(3), false, "floor.png"},
                      RefusalCase{"invalid_config", "[run]\npopulation_size = many\n", true,
                                  "config-params.txt: line 2:"},
                      RefusalCase{"three_inputs", threeInputConfig(), true,
                                  "config-params.txt: [genome] num_inputs: expected 4"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
