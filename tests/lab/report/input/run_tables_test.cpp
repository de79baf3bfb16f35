/*
 * Exercises the parsers for fitness tables, species tables and genomes on text held in memory, so
 * no files are needed. Well-formed input is compared with the parsed columns. Malformed input runs
 * through one parameterized test, which checks that the ReportError names the file and line. The
 * size limits are tested on generated tables and genomes, at the largest accepted size and one
 * step beyond it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "lab/report/common/report_error.h"
#include "lab/report/input/fitness_history.h"
#include "lab/report/input/run_files.h"
#include "lab/report/input/species_history.h"

namespace lab {

namespace {

using lab::parseFitnessHistory;
using lab::parseSpeciesFitness;
using lab::parseSpeciesSizes;

TEST(FitnessHistory, ReadsEveryColumnWithOrWithoutTheSpread) {
    // The input mixes in CRLF endings, a blank line and a jump from generation 0 to 2. All are
    // accepted: blank lines are skipped and generations need not be consecutive.
    const auto withSpread = parseFitnessHistory(
        "generation,best_fitness,mean_fitness,stdev_fitness\r\n0,1.5,0.25,0.5\r\n\r\n2,3,-1,0\r\n",
        "f");
    EXPECT_EQ(withSpread.generations, (std::vector<int>{0, 2}));
    EXPECT_EQ(withSpread.best, (std::vector<double>{1.5, 3}));
    EXPECT_EQ(withSpread.mean, (std::vector<double>{0.25, -1}));
    EXPECT_EQ(withSpread.stdev, (std::vector<double>{0.5, 0}));

    // Without the spread column stdev stays empty instead of being filled with zeros, so its
    // length can differ from that of generations.
    const auto without = parseFitnessHistory("generation,best_fitness,mean_fitness\n4,2,1\n", "f");
    EXPECT_EQ(without.generations, (std::vector<int>{4}));
    EXPECT_TRUE(without.stdev.empty());
}

TEST(SpeciesHistory, AbsentSpeciesAreZeroInSizesAndEmptyInFitness) {
    const auto sizes = parseSpeciesSizes("generation,species_3,species_1\n0,5,0\n1,2,7\n", "s");
    // The ids keep the column order of the header and are not sorted. Each row of values follows
    // that same order.
    EXPECT_EQ(sizes.speciesIds, (std::vector<int>{3, 1}));
    ASSERT_EQ(sizes.values.size(), 2u);
    EXPECT_EQ(sizes.values[0], (std::vector<std::optional<double>>{5.0, 0.0}));

    // An empty cell becomes nullopt, which keeps an absent species apart from one with fitness
    // zero. The spaces around 2.5 are ignored.
    const auto fitness =
        parseSpeciesFitness("generation,species_3,species_1\n0,0.5,\n1,, 2.5 \n", "s");
    EXPECT_EQ(fitness.values[0], (std::vector<std::optional<double>>{0.5, std::nullopt}));
    EXPECT_EQ(fitness.values[1], (std::vector<std::optional<double>>{std::nullopt, 2.5}));
}

struct Malformed {
    const char* name;
    // The void signature discards the parsed result, so parsers with different return types fit in
    // one table.
    std::function<void(const std::string&)> parse;
    std::string text;
    std::string message;  // how the message starts, after the file name
};

// These wrappers fix the file name to t.csv, which the expected messages start with.
const auto fitness = [](const std::string& text) { parseFitnessHistory(text, "t.csv"); };
const auto sizes = [](const std::string& text) { parseSpeciesSizes(text, "t.csv"); };
const auto speciesFitness = [](const std::string& text) { parseSpeciesFitness(text, "t.csv"); };
const auto genome = [](const std::string& text) { lab::parseChampion(text, "t.csv"); };

// Must stay above kMalformed, whose entries are built from it: objects in one source file are
// initialized in the order they are defined.
const std::string kFitnessHeader = "generation,best_fitness,mean_fitness,stdev_fitness\n";

const Malformed kMalformed[] = {
    {"FitnessOnlyBlank", fitness, "\n \n", "line 1: expected the header"},
    {"FitnessWrongHeader", fitness, "gen,best,mean\n0,1,1\n", "line 1: expected the header"},
    {"FitnessHeaderOnly", fitness, kFitnessHeader, "line 2: expected a row per generation"},
    {"FitnessRowTooWide", fitness, kFitnessHeader + "0,1,1,0,9\n", "line 2: expected '<gen"},
    {"FitnessRowTooNarrow", fitness, kFitnessHeader + "0,1,1,0\n1,1,1\n", "line 3: expected '<gen"},
    {"FitnessGenerationRepeated", fitness, kFitnessHeader + "0,1,1,0\n0,1,1,0\n",
     "line 3: expected '<gen"},
    {"FitnessGenerationNegative", fitness, kFitnessHeader + "-1,1,1,0\n", "line 2: expected '<gen"},
    {"FitnessInfinite", fitness, kFitnessHeader + "0,inf,1,0\n", "line 2: expected '<gen"},
    {"FitnessNaN", fitness, kFitnessHeader + "0,1,nan,0\n", "line 2: expected '<gen"},
    // Finite, but beyond what an axis can be scaled to: the plot came out empty.
    {"FitnessHuge", fitness, kFitnessHeader + "0,1e308,1,0\n",
     "line 2: expected numbers of at most 1e15 in size, got '0,1e308,1,0'"},
    {"SpeciesFitnessHuge", speciesFitness, "generation,species_1\n0,-1e16\n",
     "line 2: expected numbers of at most 1e15 in size"},
    {"FitnessNegativeSpread", fitness, kFitnessHeader + "0,1,1,-0.5\n", "line 2: expected '<gen"},
    {"FitnessTrailingText", fitness, kFitnessHeader + "0,1,1x,0\n", "line 2: expected '<gen"},
    {"SizesNoSpeciesColumn", sizes, "generation\n0\n", "line 1: expected the header"},
    {"SizesSpeciesIdTwice", sizes, "generation,species_1,species_1\n0,1,1\n",
     "line 1: expected the header"},
    {"SizesBadColumnName", sizes, "generation,species_one\n0,1\n", "line 1: expected the header"},
    {"SizesHeaderOnly", sizes, "generation,species_1\n", "line 2: expected a row per generation"},
    {"SizesNegative", sizes, "generation,species_1\n0,-3\n", "line 2: expected a generation"},
    {"SizesFraction", sizes, "generation,species_1\n0,2.5\n", "line 2: expected a generation"},
    {"SizesEmptyCell", sizes, "generation,species_1\n0,\n", "line 2: expected a generation"},
    {"SpeciesFitnessNotANumber", speciesFitness, "generation,species_1\n0,0.5\n\n1,high\n",
     "line 4: expected a generation"},
    {"SpeciesFitnessGenerationsBackwards", speciesFitness, "generation,species_1\n3,1\n2,1\n",
     "line 3: expected a generation"},
    {"GenomeNotAGenome", genome, "hello\n", "line 1: expected 'genome <key>'"},
    {"GenomeOnlyComments", genome, "# nothing here\n\n",
     "line 1: expected 'genome <key>' starting a genome, got 'no genome'"},
    {"GenomeSecondOneBroken", genome,
     "genome 1\nfitness 1\nnode 0 output bias 0 response 1 activation sigmoid aggregation "
     "sum\nend\ngenome 2\nfitness x\n",
     "line 6: expected 'fitness <number>'"},
};

class MalformedTable : public ::testing::TestWithParam<Malformed> {};

TEST_P(MalformedTable, IsRefusedNamingFileAndLine) {
    const Malformed& bad = GetParam();
    try {
        bad.parse(bad.text);
        ADD_FAILURE() << "accepted";
    } catch (const lab::ReportError& error) {
        const std::string message = error.what();
        // Searching backwards from position 0 can match only at the start, so this tests for a
        // prefix. The table can then leave out the rest of the message.
        EXPECT_EQ(message.rfind("t.csv: " + bad.message, 0), 0u) << message;
        EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    }
}

// The case name becomes part of the test name, so it must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Tables, MalformedTable, ::testing::ValuesIn(kMalformed),
                         [](const auto& info) { return std::string(info.param.name); });

// A genome of `hidden` hidden nodes, each fed by the height input.
std::string genomeWithHiddenNodes(int hidden) {
    // The output node comes on top of the hidden ones, so the genome has hidden + 1 nodes and as
    // many enabled connections as hidden nodes.
    std::string text =
        "genome 9\nfitness 1\nnode 0 output bias 0 response 1 activation sigmoid aggregation sum\n";
    for (int key = 1; key <= hidden; ++key) {
        text += "node " + std::to_string(key) +
                " hidden bias 0 response 1 activation relu aggregation sum\n";
        text += "connection -1 " + std::to_string(key) + " weight 1 enabled\n";
    }
    return text + "end\n";
}

TEST(Champion, TooLargeToLayOutIsRefusedBeforeDrawing) {
    // One node is left for the output. With the limit of 150, 149 hidden nodes are accepted and
    // 150 make 151 nodes. The input -1 is not counted, and the connections stay far below their
    // own limit of 600, so only the node limit is tested.
    const int largestHidden = lab::kLargestDrawnNodes - 1;
    EXPECT_EQ(lab::parseChampion(genomeWithHiddenNodes(largestHidden), "g").nodeCount(),
              lab::kLargestDrawnNodes);
    try {
        lab::parseChampion(genomeWithHiddenNodes(largestHidden + 1), "g");
        ADD_FAILURE() << "accepted";
    } catch (const lab::ReportError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "g: expected a first genome of at most 150 nodes and 600 enabled connections "
                  "to draw, got genome 9 with 151 nodes and 150 enabled connections");
    }
}

// A table of `species` columns and `generations` rows of ones.
std::string speciesTable(std::size_t species, std::size_t generations) {
    // For 2 species and 2 generations this gives the header generation,species_0,species_1 and the
    // rows 0,1,1 and 1,1,1.
    std::string text = "generation";
    for (std::size_t s = 0; s < species; ++s) {
        text += ",species_" + std::to_string(s);
    }
    text += "\n";
    for (std::size_t g = 0; g < generations; ++g) {
        text += std::to_string(g);
        for (std::size_t s = 0; s < species; ++s) {
            text += ",1";
        }
        text += "\n";
    }
    return text;
}

TEST(SpeciesHistory, TablesTooLargeToPlotInSecondsAreRefused) {
    EXPECT_EQ(parseSpeciesSizes(speciesTable(lab::kMostSpecies, 1), "t.csv").speciesIds.size(),
              lab::kMostSpecies);
    const auto refusal = [](const std::string& text) -> std::string {
        try {
            parseSpeciesFitness(text, "t.csv");
        } catch (const lab::ReportError& error) {
            return error.what();
        }
        return "accepted";
    };
    EXPECT_EQ(refusal(speciesTable(lab::kMostSpecies + 1, 1)),
              "t.csv: line 1: expected at most 5000 species columns, got '5001 of them'");
    const std::size_t rows = lab::kMostCells / lab::kMostSpecies;
    EXPECT_EQ(refusal(speciesTable(lab::kMostSpecies, rows)), "accepted");
    EXPECT_EQ(refusal(speciesTable(lab::kMostSpecies, rows + 1)),
              "t.csv: line " + std::to_string(rows + 2) +
                  ": expected at most 1000000 cells of generations times species, got 'row " +
                  std::to_string(rows + 1) + " of 5000 species'");
}

TEST(MalformedTable, ControlCharactersAndLongLinesStayOneShortLine) {
    // The row carries a terminal escape sequence and is over 500 characters long. Echoed unchanged
    // in the message, it could disturb a terminal and would break the 300 character bound below.
    const std::string row = "0,1,\x1b[2J" + std::string(500, '9') + "\r\n";
    try {
        parseFitnessHistory(kFitnessHeader + row, "t.csv");
        ADD_FAILURE() << "accepted";
    } catch (const lab::ReportError& error) {
        const std::string message = error.what();
        EXPECT_EQ(message.find('\x1b'), std::string::npos);
        EXPECT_LT(message.size(), 300u);
    }
}

}  // namespace

}  // namespace lab
