/*
 * Puts the course options through a real CLI11 parse and checks which seed comes out: the stream
 * named by --courses-of decides it, and without the option it is the score stream's.
 */
#include "lab/common/genome_choice.h"

#include <gtest/gtest.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "game/run_rules.h"

namespace lab {

namespace {

// The courses a seed names, as score and play are told them on the command
// line.
std::uint64_t courseSeedFor(std::vector<std::string> args, std::uint64_t seed) {
    CLI::App app;
    GenomeChoiceOptions options;
    addGenomeChoiceOptions(app, options);
    args.insert(args.begin(), "genom.txt");
    // CLI11 reads an argument vector from its back, so {"--courses-of", "test"} goes in as
    // {"test", "--courses-of", "genom.txt"} and the file name is met first.
    std::reverse(args.begin(), args.end());
    app.parse(args);
    return courseSeedOf(options, seed);
}

struct StreamCase {
    std::vector<std::string> args;
    std::uint64_t expected;
};

TEST(GenomeChoice, CoursesOfNamesTheRunsStreamOrElseTheSeedsOwn) {
    constexpr std::uint64_t seed = 2001;
    const StreamCase cases[] = {
        {{}, game::scoreCourseSeed(seed)},
        {{"--courses-of", "score"}, game::scoreCourseSeed(seed)},
        {{"--courses-of", "training"}, game::trainingCourseSeed(seed)},
        {{"--courses-of", "validation"}, game::validationCourseSeed(seed)},
        {{"--courses-of", "test"}, game::testCourseSeed(seed)},
    };
    for (const StreamCase& c : cases) {
        // back() on an empty vector is undefined, so the case without arguments needs its own
        // label.
        EXPECT_EQ(courseSeedFor(c.args, seed), c.expected)
            << (c.args.empty() ? std::string("no option") : c.args.back());
    }
}

TEST(GenomeChoice, AnUnknownStreamIsRefused) {
    // A misspelt stream must end in an error, not fall back to the score stream.
    EXPECT_THROW(courseSeedFor({"--courses-of", "holdout"}, 1), CLI::ValidationError);
}

}  // namespace

}  // namespace lab
