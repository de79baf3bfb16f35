/*
 * Holds the configuration reader to its format: the values and defaults it yields, the exact words
 * of its refusals, and the kinds and sizes of file it reads. Many tests take
 * neat_test::completeConfigText(), change one piece with replaced() and hand the result to
 * Config::parse, or to errorOf() when a refusal is expected. The line number a message should
 * carry is worked out from the changed text by lineContaining(), so it follows when the complete
 * file grows. The tests on ConfigFileTest go through Config::load instead, with real files in a
 * folder of their own.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "neat/config/config.h"
#include "neat/config/config_size.h"
#include "test_support.h"

namespace {

using neat::Config;
using neat::ConfigError;

int lineContaining(const std::string& text, const std::string& needle) {
    std::size_t at = text.find(needle);
    EXPECT_NE(at, std::string::npos) << needle;
    return 1 + static_cast<int>(std::count(text.begin(), text.begin() + at, '\n'));
}

// Changes the first occurrence in a copy. If `from` is not there, the failure names it and
// replace() then throws std::out_of_range, so a test cannot go on with an unchanged text and pass
// by mistake.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return text.replace(at, from.size(), to);
}

// Text that parses gives "no error", which differs from any expected message and reads well in a
// failed comparison. Exceptions of another type pass through and fail the test.
std::string errorOf(const std::string& text) {
    try {
        Config::parse(text, "test.cfg");
    } catch (const ConfigError& error) {
        return error.what();
    }
    return "no error";
}

// Neighbouring fields have different values, so a key read into the wrong field shows up.
// EXPECT_EQ on doubles is exact: 0.7 read from the text has to be the very double the compiler
// makes of 0.7.
TEST(ConfigTest, CompleteFileSetsEveryField) {
    Config config = Config::parse(neat_test::completeConfigText(), "test.cfg");
    EXPECT_EQ(config.run.populationSize, 37);
    EXPECT_EQ(config.run.fitnessCriterion, neat::FitnessCriterion::Mean);
    EXPECT_EQ(config.run.fitnessThreshold, 12.5);
    EXPECT_TRUE(config.run.noFitnessTermination);
    EXPECT_FALSE(config.run.resetOnExtinction);

    const neat::GenomeConfig& g = config.genome;
    EXPECT_EQ(g.numInputs, 4);
    EXPECT_EQ(g.numOutputs, 2);
    EXPECT_EQ(g.numHidden, 3);
    EXPECT_EQ(g.initialConnection, neat::InitialConnection::Partial);
    EXPECT_EQ(g.initialConnectionProbability, 0.625);
    EXPECT_FALSE(g.feedForward);
    // `actual` refers into `config`, which outlives the loop, so nothing is copied.
    struct Expected {
        const neat::FloatAttributeConfig& actual;
        double mean, stdev, min, max, power, rate, replace;
    };
    // In each column the three rows differ, so a weight key read into bias or response fails here.
    for (const Expected& e : {Expected{g.weight, 0.25, 1.5, -7, 8, 0.125, 0.7, 0.05},
                              Expected{g.bias, -0.5, 0.75, -6, 5, 0.375, 0.6, 0.15},
                              Expected{g.response, 1.25, 0, -3, 4, 0.0625, 0.02, 0.03}}) {
        EXPECT_EQ(e.actual.initMean, e.mean);
        EXPECT_EQ(e.actual.initStdev, e.stdev);
        EXPECT_EQ(e.actual.minValue, e.min);
        EXPECT_EQ(e.actual.maxValue, e.max);
        EXPECT_EQ(e.actual.mutatePower, e.power);
        EXPECT_EQ(e.actual.mutateRate, e.rate);
        EXPECT_EQ(e.actual.replaceRate, e.replace);
    }
    EXPECT_EQ(g.activation.defaultValue, "tanh");
    EXPECT_EQ(g.activation.options, (std::vector<std::string>{"tanh", "relu", "gauss"}));
    EXPECT_EQ(g.activation.mutateRate, 0.11);
    EXPECT_EQ(g.aggregation.defaultValue, "max");
    EXPECT_EQ(g.aggregation.options, (std::vector<std::string>{"sum", "max"}));
    EXPECT_EQ(g.aggregation.mutateRate, 0.12);
    EXPECT_FALSE(g.enabledDefault);
    EXPECT_EQ(g.enabledMutateRate, 0.013);
    // Four close but different numbers tell add from delete and nodes from connections.
    EXPECT_EQ(g.nodeAddProbability, 0.31);
    EXPECT_EQ(g.nodeDeleteProbability, 0.32);
    EXPECT_EQ(g.connectionAddProbability, 0.33);
    EXPECT_EQ(g.connectionDeleteProbability, 0.34);

    EXPECT_EQ(config.speciation.compatibilityThreshold, 2.75);
    EXPECT_EQ(config.speciation.compatibilityDisjointCoefficient, 1.125);
    EXPECT_EQ(config.speciation.compatibilityWeightCoefficient, 0.625);
    EXPECT_EQ(config.speciation.targetSpecies, 9);
    EXPECT_EQ(config.speciation.thresholdAdjustStep, 0.45);
    EXPECT_EQ(config.speciation.thresholdMinimum, 0.55);
    EXPECT_EQ(config.stagnation.maxStagnation, 17);
    EXPECT_EQ(config.stagnation.speciesFitnessFunction, neat::SpeciesFitnessFunction::Median);
    EXPECT_EQ(config.stagnation.speciesElitism, 3);
    EXPECT_EQ(config.reproduction.elitism, 4);
    EXPECT_EQ(config.reproduction.survivalThreshold, 0.35);
    EXPECT_EQ(config.reproduction.minSpeciesSize, 5);
    EXPECT_EQ(config.reproduction.crossoverRate, 0.6);
}

TEST(ConfigTest, OptionalKeysTakeTheirDocumentedDefaults) {
    std::string text = neat_test::completeConfigText();
    // Each line goes together with its line end. target_species and threshold_adjust_step have to
    // go together, since a target without a step is refused (MissingStepForTarget below).
    for (const char* line : {"no_fitness_termination = true\n", "target_species = 9\n",
                             "threshold_adjust_step = 0.45\n", "threshold_minimum = 0.55\n",
                             "crossover_rate = 0.6\n"}) {
        text = replaced(text, line, "");
    }
    // With partial the probability is a required key, so it can be left out only along with the
    // change to full.
    text = replaced(text, "initial_connection = partial\ninitial_connection_probability = 0.625\n",
                    "initial_connection = full\n");
    Config config = Config::parse(text, "test.cfg");
    EXPECT_FALSE(config.run.noFitnessTermination);
    // Not among the lines removed above, because the complete file does not have this key; the bad
    // files below add it themselves.
    EXPECT_EQ(config.run.solutionEvaluations, 1);
    EXPECT_EQ(config.speciation.targetSpecies, 0);
    EXPECT_EQ(config.reproduction.crossoverRate, 0.75);
    EXPECT_EQ(config.genome.initialConnection, neat::InitialConnection::Full);
}

// One bad line each: `from` in the complete file becomes `to`, and the message
// names the line where `to` ends up (or no line, for a missing key).
struct BadFile {
    // Becomes part of the GoogleTest name, so it has to be unique and made of letters, digits and
    // underscores.
    const char* name;
    const char* from;
    const char* to;
    const char* message;  // after "test.cfg: line <n>: " (or "test.cfg: " when to is empty)
};

class ConfigErrorTest : public ::testing::TestWithParam<BadFile> {};

TEST_P(ConfigErrorTest, NamesFileLineSectionKeyAndExpectation) {
    const BadFile& bad = GetParam();
    // If the loop finds no new line in `to`, as when a key is removed, the prefix stays without a
    // line number, which is how a missing key is reported.
    std::string text = replaced(neat_test::completeConfigText(), bad.from, bad.to);
    // The message names the first line of `to` that `from` did not have.
    std::string prefix = "test.cfg: ";
    std::istringstream lines(bad.to);
    for (std::string line; std::getline(lines, line);) {
        // With line ends on both sides, only whole lines of `from` count as known. In DuplicateKey
        // "num_hidden = 3" is known and passed over, and "num_hidden = 4" is the line the message
        // has to name.
        std::string from = std::string("\n") + bad.from + "\n";
        if (!line.empty() && from.find("\n" + line + "\n") == std::string::npos) {
            // The line end keeps a line from being found as the start of a longer one, such as
            // "population_size = 3" in "population_size = 37".
            prefix = "test.cfg: line " + std::to_string(lineContaining(text, line + "\n")) + ": ";
            break;
        }
    }
    EXPECT_EQ(errorOf(text), prefix + bad.message);
}

const BadFile kBadFiles[] = {
    {"UnknownKey", "elitism = 4\n", "elitism = 4\nelitsm = 2\n",
     "[reproduction] elitsm: expected a key of [reproduction] (see docs/config.md), got 'elitsm'"},
    {"UnknownSection", "[stagnation]\n", "[stagnation]\n[mutation]\n",
     "[mutation]: expected one of the sections [genome], [reproduction], [run], [speciation], "
     "[stagnation], got 'mutation'"},
    {"KeyBeforeAnySection", "# every key", "population_size = 3\n# every key",
     "population_size: expected a [section] header before the first key, got 'population_size = "
     "3'"},
    {"DuplicateKey", "num_hidden = 3\n", "num_hidden = 3\nnum_hidden = 4\n",
     "[genome] num_hidden: expected the key once (first given on line 12; continuation lines are "
     "not allowed), got '4'"},
    {"SyntaxError", "feed_forward = false\n", "feed_forward false\n",
     "expected 'key = value', a [section] header or a # comment, got 'feed_forward false'"},
    {"MissingKey", "num_inputs = 4\n", "", "[genome] num_inputs: missing required key"},
    {"MissingProbabilityForPartial", "initial_connection_probability = 0.625\n", "",
     "[genome] initial_connection_probability: missing required key"},
    {"MissingStepForTarget", "threshold_adjust_step = 0.45\n", "",
     "[speciation] threshold_adjust_step: missing required key"},
    {"WholeNumberWithFraction", "population_size = 37", "population_size = 37.5",
     "[run] population_size: expected a whole number in [1, 100000], got '37.5'"},
    {"WholeNumberTooSmall", "num_outputs = 2", "num_outputs = 0",
     "[genome] num_outputs: expected a whole number in [1, 1000], got '0'"},
    {"TrailingText", "max_stagnation = 17", "max_stagnation = 17 generations",
     "[stagnation] max_stagnation: expected a whole number in [1, 100000], got '17 generations'"},
    {"InlineCommentIsNotAllowed", "fitness_threshold = 12.5", "fitness_threshold = 12.5 # soon",
     "[run] fitness_threshold: expected a finite number, got '12.5 # soon'"},
    {"NotANumber", "weight_init_mean = 0.25", "weight_init_mean = nan",
     "[genome] weight_init_mean: expected a finite number, got 'nan'"},
    {"Infinite", "fitness_threshold = 12.5", "fitness_threshold = inf",
     "[run] fitness_threshold: expected a finite number, got 'inf'"},
    {"ProbabilityAboveOne", "conn_add_prob = 0.33", "conn_add_prob = 1.5",
     "[genome] conn_add_prob: expected a number in [0, 1], got '1.5'"},
    {"NegativeStdev", "bias_init_stdev = 0.75", "bias_init_stdev = -1",
     "[genome] bias_init_stdev: expected a number >= 0, got '-1'"},
    {"ZeroThreshold", "compatibility_threshold = 2.75", "compatibility_threshold = 0",
     "[speciation] compatibility_threshold: expected a number > 0, got '0'"},
    {"SurvivalThresholdZero", "survival_threshold = 0.35", "survival_threshold = 0",
     "[reproduction] survival_threshold: expected a number in (0, 1], got '0'"},
    {"MaxBelowMin", "weight_max = 8", "weight_max = -8",
     "[genome] weight_max: expected a number >= weight_min (-7), got '-8'"},
    {"RatesAboveOne", "bias_replace_rate = 0.15", "bias_replace_rate = 0.5",
     "[genome] bias_replace_rate: expected a number in [0, 0.4] (1 - bias_mutate_rate), got '0.5'"},
    {"BooleanSpelling", "feed_forward = false", "feed_forward = no",
     "[genome] feed_forward: expected true or false, got 'no'"},
    {"UnknownChoice", "fitness_criterion = mean", "fitness_criterion = average",
     "[run] fitness_criterion: expected one of max, mean, min, got 'average'"},
    {"UnknownActivation", "activation_options = tanh relu gauss",
     "activation_options = tanh rectifier gauss",
     "[genome] activation_options: expected names from: sigmoid tanh relu elu identity clamped "
     "gauss sin abs softplus hat square, got 'rectifier'"},
    {"RepeatedOption", "aggregation_options = sum max", "aggregation_options = sum max sum",
     "[genome] aggregation_options: expected each name once, got 'sum'"},
    {"EmptyOptions", "aggregation_options = sum max", "aggregation_options =",
     "[genome] aggregation_options: expected at least one name from: sum product max min mean "
     "maxabs, got ''"},
    {"DefaultNotAnOption", "activation_default = tanh", "activation_default = sigmoid",
     "[genome] activation_default: expected one of activation_options (tanh relu gauss), got "
     "'sigmoid'"},
    {"SolutionEvaluationsZero", "reset_on_extinction = false\n",
     "reset_on_extinction = false\nsolution_evaluations = 0\n",
     "[run] solution_evaluations: expected a whole number in [1, 100000], got '0'"},
    {"SolutionEvaluationsNeedTheMaxCriterion", "reset_on_extinction = false\n",
     "reset_on_extinction = false\nsolution_evaluations = 3\n",
     "[run] solution_evaluations: expected 1 unless fitness_criterion is max (a solution is one "
     "genome), got '3'"},
    {"UnknownInitialConnection", "initial_connection = partial", "initial_connection = dense",
     "[genome] initial_connection: expected one of full, partial, none, got 'dense'"},
};

INSTANTIATE_TEST_SUITE_P(BadFiles, ConfigErrorTest, ::testing::ValuesIn(kBadFiles),
                         [](const auto& info) { return std::string(info.param.name); });

// Goes through the same table, so a bad file added there is checked here as well.
TEST(ConfigTest, ErrorsAreOneLine) {
    for (const BadFile& bad : kBadFiles) {
        std::string message = errorOf(replaced(neat_test::completeConfigText(), bad.from, bad.to));
        EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    }
}

// Every byte of a file either means what docs/config.md says or is refused
// with its line: nothing the ini reader underneath would quietly accept.
TEST(ConfigTest, LinesOutsideTheDocumentedFormsAreRefusedWithTheirNumber) {
    struct Case {
        const char* name;
        // std::string and not const char*, because some of these texts hold a NUL byte, where a C
        // string would end.
        std::string from, to;
        std::string message;  // after "test.cfg: line <line of `to`>: "
    };
    // Texts with a NUL byte give their length: "elitism = 4" is 11 characters, the NUL is the
    // 12th, and " 5" with the line end makes 15. Columns in the messages count from 1, hence
    // column 12. The byte order mark stands in a literal of its own because the `e` of elitism
    // would otherwise be read as another hex digit of the escape before it.
    const std::vector<Case> cases = {
        {"inline comment after a value", "elitism = 4\n", "elitism = 4 ; four\n",
         "expected a value without ';' (a comment is a whole line of its own), got 'elitism = 4 "
         "; four'"},
        {"semicolon inside a value", "elitism = 4\n", "elitism = 4;5\n",
         "expected a value without ';' (a comment is a whole line of its own), got "
         "'elitism = 4;5'"},
        {"colon for the equals sign", "elitism = 4\n", "elitism: 4\n",
         "expected 'key = value', a [section] header or a # comment, got 'elitism: 4'"},
        {"NUL byte cutting the line short", "elitism = 4\n", std::string("elitism = 4\0 5\n", 15),
         "expected text, got a NUL byte at column 12"},
        {"NUL byte in a comment", "# every key", std::string("# every\0 key", 12),
         "expected text, got a NUL byte at column 8"},
        {"control character", "elitism = 4\n", "elitism = 4\v\n",
         "expected printable text, got the control character 0x0B at column 12"},
        {"spaces inside a section header", "[run]\n", "[ run ]\n",
         "expected a section header '[name]' with no spaces inside the brackets and nothing "
         "after them, got '[ run ]'"},
        {"text after a section header", "[run]\n", "[run] # the run\n",
         "expected a section header '[name]' with no spaces inside the brackets and nothing "
         "after them, got '[run] # the run'"},
        {"indented key", "elitism = 4\n", "  elitism = 4\n",
         "expected a key, [section] header or comment in the first column (indented lines are "
         "not allowed), got '  elitism = 4'"},
        {"indented comment", "elitism = 4\n", "elitism = 4\n\t# four\n",
         "expected a key, [section] header or comment in the first column (indented lines are "
         "not allowed), got '\t# four'"},
        // Only the start of the file may carry one (see below).
        {"byte order mark inside the file", "elitism = 4\n",
         "\xEF\xBB\xBF"
         "elitism = 4\n",
         "expected 'key = value', a [section] header or a # comment, got '\xEF\xBB\xBF"
         "elitism = 4'"},
    };
    for (const Case& c : cases) {
        const std::string text = replaced(neat_test::completeConfigText(), c.from, c.to);
        // Without a line end in `to`, find gives npos, npos + 1 wraps to 0 and firstLine is empty.
        // An empty needle is found at the very start, so the line is 1, which suits the NUL in the
        // comment that opens the complete file.
        const std::string firstLine = c.to.substr(0, c.to.find('\n') + 1);
        int line = lineContaining(text, firstLine);
        // First and last line end differ only when `to` has two lines. With one they are the same
        // position, and with none both are npos, so the number stays as it is.
        if (c.to.find('\n') != c.to.rfind('\n')) {
            ++line;  // the added line follows an unchanged one
        }
        EXPECT_EQ(errorOf(text), "test.cfg: line " + std::to_string(line) + ": " + c.message)
            << c.name;
    }
}

// Some editors start a UTF-8 file with a byte-order mark; it is not part of
// the first line, and the configuration is the same without it.
TEST(ConfigTest, AByteOrderMarkAtTheStartIsSkipped) {
    const std::string text = neat_test::completeConfigText();
    const neat::Config plain = neat::Config::parse(text, "test.cfg");
    const neat::Config marked = neat::Config::parse("\xEF\xBB\xBF" + text, "test.cfg");
    EXPECT_EQ(marked.run.populationSize, plain.run.populationSize);
    EXPECT_EQ(marked.run.fitnessThreshold, plain.run.fitnessThreshold);
    EXPECT_EQ(marked.reproduction.elitism, plain.reproduction.elitism);
    // The helper by itself: it takes the mark off, and returns a text without one unchanged.
    EXPECT_EQ(neat::withoutByteOrderMark("\xEF\xBB\xBF" + text), text);
    EXPECT_EQ(neat::withoutByteOrderMark(text), text);
}

// What the documented format allows is read the same however it is spelt.
TEST(ConfigTest, LineEndsSpacesAndCommentsOfTheDocumentedFormsChangeNothing) {
    const std::string plain = neat_test::completeConfigText();
    std::string spelt;
    std::istringstream lines(plain);
    for (std::string line; std::getline(lines, line);) {
        const std::size_t equals = line.find(" = ");
        // Position 0 picks the key elitism and leaves out species_elitism, which contains the same
        // word further on.
        if (equals != std::string::npos && line.find("elitism") == 0) {
            line.replace(equals, 3, "\t=\t");
        } else if (equals != std::string::npos && line.find("num_hidden") == 0) {
            line.replace(equals, 3, "=");
        }
        // getline has taken the line end off, so it is put back here behind a space, a tab and a
        // carriage return. The added comments shift the line numbers, which does not matter as
        // values are compared and not messages.
        spelt += "; a comment\n" + line + " \t\r\n";
    }
    const Config a = Config::parse(plain, "a.cfg");
    const Config b = Config::parse(spelt, "b.cfg");
    EXPECT_EQ(b.reproduction.elitism, a.reproduction.elitism);
    EXPECT_EQ(b.genome.numHidden, a.genome.numHidden);
    // The last name of a list is where a trailing space or carriage return would stick if it were
    // not removed.
    EXPECT_EQ(b.genome.activation.options, a.genome.activation.options);
    EXPECT_EQ(b.run.fitnessThreshold, a.run.fitnessThreshold);
}

TEST(ConfigTest, InitialGenomeGenesCountNodesAndTheConnectionsAsked) {
    struct Case {
        int inputs, outputs, hidden;
        neat::InitialConnection connection;
        double probability;
        std::int64_t genes;
    };
    using neat::InitialConnection;
    // Genes are the hidden and output nodes plus the connections; inputs are not counted. With 4
    // inputs, 2 outputs and 3 hidden nodes, full gives 5 nodes, 4 × 3 connections into the hidden
    // layer and 3 × 2 out of it, 23 in all. Inputs link straight to outputs only when there is no
    // hidden node, as in the first row. Partial at 0.5 counts half of the 18 connections, and none
    // leaves the 5 nodes.
    for (const Case c : {Case{4, 1, 0, InitialConnection::Full, 1.0, 1 + 4},
                         Case{4, 2, 3, InitialConnection::Full, 1.0, 5 + 12 + 6},
                         Case{4, 2, 3, InitialConnection::Partial, 0.5, 5 + 9},
                         Case{4, 2, 3, InitialConnection::None, 1.0, 5},
                         Case{1000, 1000, 1000, InitialConnection::Full, 1.0, 2000 + 2'000'000}}) {
        neat::GenomeConfig genome;
        genome.numInputs = c.inputs;
        genome.numOutputs = c.outputs;
        genome.numHidden = c.hidden;
        genome.initialConnection = c.connection;
        genome.initialConnectionProbability = c.probability;
        EXPECT_EQ(neat::initialGenomeGenes(genome), c.genes)
            << c.inputs << " " << c.outputs << " " << c.hidden;
    }
}

// Each value in range, together far more than memory holds: refused before
// the first generation, naming the keys and the limit, not minutes later
// with std::bad_alloc.
TEST(ConfigTest, APopulationTooLargeForMemoryIsRefusedWithTheKeysAndTheLimit) {
    // The inputs stay at the 4 of the complete file. The connection becomes full so that the gene
    // count follows from the node counts alone; the probability line is left in place and is
    // accepted.
    auto sized = [](int population, int outputs, int hidden) {
        std::string text = neat_test::completeConfigText();
        text = replaced(text, "population_size = 37",
                        "population_size = " + std::to_string(population));
        text = replaced(text, "num_outputs = 2", "num_outputs = " + std::to_string(outputs));
        text = replaced(text, "num_hidden = 3", "num_hidden = " + std::to_string(hidden));
        return replaced(text, "initial_connection = partial", "initial_connection = full");
    };
    // A genome here has 2000 nodes, 4 × 1000 connections from the inputs and 1000 × 1000 to the
    // outputs, 1006000 genes. The product with the population does not fit in 32 bits, so the
    // check has to count in a wider type to print it.
    EXPECT_EQ(errorOf(sized(100000, 1000, 1000)),
              "test.cfg: [run] population_size with [genome] num_inputs, num_outputs, "
              "num_hidden, initial_connection: expected an initial population of at most "
              "10000000 genes, got 100000 genomes of 1006000 genes = 100600000000");
    // 1000 hidden nodes, one output, four inputs: 6001 genes a genome.
    EXPECT_EQ(Config::parse(sized(1666, 1, 1000), "test.cfg").run.populationSize, 1666);
    // The two populations lie on either side of the limit: 1666 × 6001 is 9997666 and passes, one
    // genome more makes 10003667 and is refused.
    EXPECT_NE(errorOf(sized(1667, 1, 1000)).find("got 1667 genomes of 6001 genes = 10003667"),
              std::string::npos);
}

class ConfigFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The test's name is part of the path, so tests of this fixture that run at the same time
        // in separate processes do not remove each other's files.
        directory_ = std::filesystem::temp_directory_path() /
                     ("neat_config_test_" +
                      std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // No error if the folder is already there, for instance after a run that was killed before
        // TearDown.
        std::filesystem::create_directories(directory_);
    }
    void TearDown() override { std::filesystem::remove_all(directory_); }

    std::filesystem::path directory_;
};

TEST_F(ConfigFileTest, LoadsAFileAndNamesItInErrors) {
    std::string path = (directory_ / "config-good.txt").string();
    // The stream is a temporary that closes at the end of this statement, so the text is on disk
    // before load reads it.
    std::ofstream(path) << neat_test::completeConfigText();
    EXPECT_EQ(Config::load(path).genome.numHidden, 3);

    std::string badPath = (directory_ / "config-bad.txt").string();
    std::ofstream(badPath) << replaced(neat_test::completeConfigText(), "elitism = 4",
                                       "elitism = -1");
    try {
        Config::load(badPath);
        // Reached when load accepts the file. FAIL leaves the test at once and is not a
        // ConfigError, so the handler below does not see it.
        FAIL() << "no error";
    } catch (const ConfigError& error) {
        // Checks the start of the message alone: the file is named by the path given to load,
        // where parse uses the name passed to it.
        EXPECT_EQ(std::string(error.what()).rfind(badPath + ":", 0), 0u) << error.what();
    }
}

TEST_F(ConfigFileTest, UnreadablePathsAreNamed) {
    std::string missing = (directory_ / "absent.txt").string();
    std::string folder = directory_.string();
    struct Case {
        std::string path;
        std::string message;
    };
    for (const Case& c : {Case{missing, missing + ": cannot read configuration file (No such file "
                                                  "or directory)"},
                          Case{folder, folder + ": cannot read configuration file (it is a "
                                                "directory)"}}) {
        try {
            Config::load(c.path);
            // Unlike FAIL this does not leave the test, so the other path is still tried.
            ADD_FAILURE() << "no error for " << c.path;
        } catch (const ConfigError& error) {
            EXPECT_EQ(error.what(), c.message);
        }
    }
}

// A child that would hang or eat all memory ends instead.
void limitChild() {
    // SIGALRM ends the child by default after 20 seconds. Death by a signal is not an exit with
    // code 0, so a blocked read counts as a failure.
    alarm(20);
#ifndef __SANITIZE_ADDRESS__
    // Soft and hard limit are both 1 GiB of address space. An allocation beyond it fails with
    // std::bad_alloc, which the child reports as exit code 2. AddressSanitizer reserves far more
    // address space than this for itself and could not run under the limit.
    const rlimit memory{std::size_t{1} << 30, std::size_t{1} << 30};
    setrlimit(RLIMIT_AS, &memory);
#endif
}

// A FIFO would block the program for good (and a close request on the window
// would wait with it); a device such as /dev/zero never ends and would be read
// until memory runs out. Both are refused at once, in a child process held to
// a time limit (and, where no sanitizer needs the address space, a memory
// limit), so that a failure cannot hang or exhaust the test run.
TEST_F(ConfigFileTest, OnlyARegularFileOfBoundedSizeIsRead) {
    const std::string fifo = (directory_ / "config-fifo.txt").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string large = (directory_ / "config-large.txt").string();
    {
        // The block closes the stream, so the file has its full size before a child opens it.
        std::ofstream out(large);
        out << neat_test::completeConfigText();
        // Each line is 16 bytes, and `<=` writes one more than fills the limit: 65537 lines,
        // 1048592 bytes against 1048576. They are comments, so the text stays valid and its size
        // is the one reason to refuse it.
        for (std::size_t written = 0; written <= neat::kMaxConfigFileBytes; written += 16) {
            out << "# more and more\n";
        }
    }
    struct Case {
        std::string path;
        std::string reason;
    };
    for (const Case& c : {Case{fifo, "it is a FIFO, not a regular file"},
                          Case{"/dev/zero", "it is a character device, not a regular file"},
                          Case{large, "it is larger than the limit of 1048576 bytes"}}) {
        // The child's exit code tells what happened: 0 for the exact message, 1 for a ConfigError
        // with other words, 2 for another exception, 3 if load returned. The pattern for stderr is
        // empty and matches anything, because the message is compared in the child.
        EXPECT_EXIT(
            {
                limitChild();
                try {
                    Config::load(c.path);
                } catch (const ConfigError& error) {
                    // Printed so that GoogleTest can show the actual message when the code is not
                    // 0.
                    std::fputs(error.what(), stderr);
                    // _Exit ends the child without running exit handlers or static destructors, so
                    // none of them can change the code or hang.
                    std::_Exit(error.what() == c.path + ": cannot read configuration file (" +
                                                   c.reason + ")"
                                   ? 0
                                   : 1);
                } catch (...) {
                    std::_Exit(2);
                }
                std::_Exit(3);
            },
            ::testing::ExitedWithCode(0), "")
            << c.path;
    }
}

}  // namespace
