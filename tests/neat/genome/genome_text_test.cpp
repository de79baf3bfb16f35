/*
 * Pins down the text form of a genome by writing with neat::toText and reading back with
 * parseGenome or parseGenomes. One test fixes the exact wording, the round trips require equality
 * with the genome that was written, and the last test fixes the error message for each kind of
 * malformed text. Writer and parser must therefore change together, and a reworded message fails
 * here too.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "neat/genome/genome_text.h"
#include "neat/genome/innovation_tracker.h"
#include "random/random_source.h"
#include "test_support.h"

namespace {

using neat::Genome;
using neat::GenomeParseError;
using neat_test::makeGenome;
using neat_test::node;

TEST(GenomeTextTest, WritesEveryGeneReadably) {
    Genome genome = makeGenome(1, {node(0, -0.25, neat::Activation::Sigmoid), node(7, 0.0)},
                               {{-1, 0, 0.5}, {-1, 7, 1.0, false}});
    // Set after makeGenome, because the key and the fitness are written on lines of their own,
    // ahead of the genes.
    genome.key = 42;
    genome.fitness = 3.19;
    // Covers both sides of each choice: node 0 is an output because the genome has one output,
    // node 7 is hidden, and the second connection is disabled. Whole numbers come out without a
    // decimal point, so 1.0 reads 1.
    EXPECT_EQ(neat::toText(genome),
              "genome 42\n"
              "fitness 3.19\n"
              "node 0 output bias -0.25 response 1 activation sigmoid aggregation sum\n"
              "node 7 hidden bias 0 response 1 activation identity aggregation sum\n"
              "connection -1 0 weight 0.5 enabled\n"
              "connection -1 7 weight 1 disabled\n"
              "end\n");
}

TEST(GenomeTextTest, RoundTripsRandomGenomesExactly) {
    neat::GenomeConfig config = neat_test::busyMutationConfig(4, 2, true);
    neat::InnovationTracker tracker = neat::InnovationTracker::forConfig(config);
    RandomSource random(5);
    for (int i = 0; i < 50; ++i) {
        Genome genome = Genome::createNew(i, config, tracker, random);
        for (int round = 0; round < 20; ++round) {
            genome.mutate(config, tracker, random);
        }
        // Genomes 0, 3, 6 and so on keep the fitness they were created with; the others get a
        // number whose division by 3 usually needs all its digits to survive the trip.
        if (i % 3 != 0) {
            genome.fitness = random.gaussian(0.0, 1e3) / 3.0;
        }
        std::string text = neat::toText(genome);
        ASSERT_EQ(text.back(), '\n');
        EXPECT_EQ(neat::parseGenome(text), genome) << text;
    }
}

TEST(GenomeTextTest, AwkwardDoublesSurvive) {
    Genome genome = makeGenome(
        1, {node(0, 1.0 / 3.0, neat::Activation::Gauss, neat::Aggregation::MaxAbs, -1e-300)},
        {{-1, 0, 0.1 + 0.2}, {-2, 0, -123456789.123456789}});
    genome.fitness = 0.01 * 39;
    Genome back = neat::parseGenome(neat::toText(genome));
    EXPECT_EQ(back, genome);
    // Compares the weight directly, so this check does not rest on Genome's own equality. The sum
    // 0.1 + 0.2 is a different double from 0.3, so a writer that rounded to 15 digits would fail
    // here.
    EXPECT_EQ(back.connections.at({-1, 0}).weight, 0.1 + 0.2);
}

TEST(GenomeTextTest, TwoTextsBackToBackReadAsTwoGenomes) {
    Genome first = makeGenome(1, {node(0)}, {{-1, 0, 1.5}});
    first.key = 1;
    Genome second = makeGenome(2, {node(0), node(1, 2.0)}, {});
    second.key = 2;
    second.fitness = 7.0;
    std::vector<Genome> both = neat::parseGenomes(neat::toText(first) + neat::toText(second));
    ASSERT_EQ(both.size(), 2u);
    EXPECT_EQ(both[0], first);
    EXPECT_EQ(both[1], second);
    // The reader for a single genome must refuse the very text that parseGenomes accepts, rather
    // than return the first genome and drop the second.
    EXPECT_THROW(neat::parseGenome(neat::toText(first) + neat::toText(second)), GenomeParseError);
}

// Gives the parser's message, or "no error" when the text is accepted, which matches no expected
// message. Exceptions of another type pass through and fail the test.
std::string parseError(const std::string& text) {
    try {
        neat::parseGenome(text);
    } catch (const GenomeParseError& error) {
        return error.what();
    }
    return "no error";
}

TEST(GenomeTextTest, MalformedTextNamesTheLine) {
    const std::string head = "genome 1\nfitness none\n";
    const std::string output =
        "node 0 output bias 0 response 1 activation sigmoid aggregation sum\n";
    struct Case {
        std::string text;
        std::string message;
    };
    const Case cases[] = {
        {"", "line 1: expected 'genome <key>', got 'end of text'"},
        {"genome x\n", "line 1: expected 'genome <key>', got 'genome x'"},
        {"genome 1\nfitness high\n",
         "line 2: expected 'fitness <number>' or 'fitness none', got 'fitness high'"},
        {head + output, "line 3: expected 'end', got 'end of text'"},
        {head + "node 0 output bias 0 response 1 activation swish aggregation sum\nend\n",
         "line 3: expected 'node <key> output|hidden bias <number> response <number> activation "
         "<name> aggregation <name>', got 'node 0 output bias 0 response 1 activation swish "
         "aggregation sum'"},
        {head + output + "connection -1 0 weight nan enabled\nend\n",
         "line 4: expected 'connection <from> <to> weight <number> enabled|disabled', got "
         "'connection -1 0 weight nan enabled'"},
        {head + output + output + "end\n",
         "line 4: expected a node key not defined before, got 'node 0 output bias 0 response 1 "
         "activation sigmoid aggregation sum'"},
        {head + output +
             "connection -1 0 weight 1 enabled\n\nconnection -1 0 weight 2 enabled\nend\n",
         "line 6: expected a connection not defined before, got 'connection -1 0 weight 2 "
         "enabled'"},
        {head + output + "connection 3 0 weight 1 enabled\nend\n",
         "line 4: expected a connection from an input (negative key) or a defined node, got 'from "
         "3'"},
        {head + output + "connection -1 5 weight 1 enabled\nend\n",
         "line 4: expected a connection to a defined node, got 'to 5'"},
        {head + "node 1 output bias 0 response 1 activation sigmoid aggregation sum\nend\n",
         "line 3: expected output keys 0 ... 0, got 'output 1'"},
        {head + output + "edge -1 0\nend\n",
         "line 4: expected 'node <key> output|hidden bias <number> response <number> activation "
         "<name> aggregation <name>', 'connection <from> <to> weight <number> enabled|disabled' or "
         "'end', got 'edge -1 0'"},
        {head + output + "end\nextra\n", "line 5: expected nothing after 'end', got 'extra'"},
    };
    for (const Case& c : cases) {
        // The text is printed on failure because the table's entries have no names.
        EXPECT_EQ(parseError(c.text), c.message) << c.text;
    }
}

}  // namespace
