/*
 * Follows a sweep from the text of its options to its list of runs. parseSeeds and parseSet read
 * the seeds and the varied options, checkTrainArguments refuses train options that are unknown,
 * incomplete or the sweep's own, and planSweep combines configurations, option values and seeds
 * into numbered runs. Requests that would give no runs, the same run twice or too many runs must
 * end in a UsageError.
 */
#include "lab/sweep/sweep_grid.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "lab/common/lab_error.h"
#include "support/lab_files.h"
#include "support/scratch_dir.h"

namespace lab {

namespace {

struct SeedCase {
    std::string text;
    std::vector<std::uint64_t> seeds;
};

TEST(SweepGrid, ReadsSeedRangesAndLists) {
    // Seeds keep the order of the text, so 5,1,9 is not sorted. The last range ends at the largest
    // 64-bit value, where a loop counting up while the seed is at most LAST would wrap to 0 and
    // never end.
    const SeedCase cases[] = {
        {"1001-1003", {1001, 1002, 1003}},
        {"7", {7}},
        {"5,1,9", {5, 1, 9}},
        {"1-2,10", {1, 2, 10}},
        {"18446744073709551614-18446744073709551615",
         {18446744073709551614ull, 18446744073709551615ull}},
    };
    for (const SeedCase& c : cases) {
        EXPECT_EQ(parseSeeds(c.text), c.seeds) << c.text;
    }
}

TEST(SweepGrid, RefusesSeedsThatMakeNoRunsOrRepeatOne) {
    // Each text comes with a fragment its message must contain; where that is only "--seeds",
    // naming the option is enough. In '1-3,2' the seed 2 comes once from the range and once alone.
    const std::pair<std::string, std::string> cases[] = {
        {"5-3", "FIRST at most LAST, got '5-3'"},
        {"1-3,2", "got 2 twice"},
        {"", "--seeds"},
        {"1,,2", "--seeds"},
        {"a-b", "--seeds"},
        {"1-", "--seeds"},
        {"-1", "--seeds"},
        {"1-2000000", "at most 1000000 seeds"},
    };
    for (const auto& [text, expected] : cases) {
        try {
            parseSeeds(text);
            ADD_FAILURE() << "accepted '" << text << "'";
        } catch (const UsageError& error) {
            EXPECT_NE(std::string(error.what()).find(expected), std::string::npos)
                << text << ": " << error.what();
        }
    }
}

// The leading dashes may be given or left out, and the result has them either way. An empty name,
// an empty value anywhere in the list and a value with a space are refused.
TEST(SweepGrid, ReadsOptionValues) {
    const OptionValues plain = parseSet("courses=5,10");
    EXPECT_EQ(plain.option, "--courses");
    EXPECT_EQ(plain.values, (std::vector<std::string>{"5", "10"}));
    EXPECT_EQ(parseSet("--max-frames=300").option, "--max-frames");
    for (const std::string bad :
         {"courses", "=5", "courses=", "courses=5,", "courses=5,,6", "courses=a b"}) {
        EXPECT_THROW(parseSet(bad), UsageError) << bad;
    }
}

// Both spellings, '--name value' and '--name=value', are accepted, and the sweep's own options
// must be caught in both: --seed is tried in the first and --out in the second.
TEST(SweepGrid, ChecksOptionsWithTrainsOwnParser) {
    EXPECT_NO_THROW(checkTrainArguments({"--courses", "5", "--max-frames=300"}, "x"));
    const std::vector<std::vector<std::string>> refused = {
        {"--no-such-option", "1"},  // train does not know it
        {"--courses"},              // no value
        {"--seed", "4"},            // the sweep's own
        {"--out=elsewhere"},
        {"--config", "a.txt"},
        {"--resume", "checkpoint.txt"},
        {"stray"},
    };
    for (const auto& arguments : refused) {
        EXPECT_THROW(checkTrainArguments(arguments, "-- TRAIN-OPTIONS"), UsageError)
            << arguments[0];
    }
}

// Two configurations, two values and two seeds give eight runs. The seed changes fastest and the
// configuration slowest: run 5 is the second configuration with courses 1 and seed 4.
TEST(SweepGrid, PlaysEveryConfigurationValueAndSeedInManifestOrder) {
    SweepRequest request;
    request.configs = {ZINDLE_LAB_CONFIG, ZINDLE_CONFIG};
    request.seeds = "3-4";
    request.sets = {"courses=1,2"};
    request.trainOptions = {"--generations", "2"};
    const SweepPlan plan = planSweep(request);
    // Ends the test on a wrong count, as the loop below uses the run's position to index the eight
    // expected folders.
    ASSERT_EQ(plan.runs.size(), 8u);
    const std::vector<std::string> expectedFolders = {
        "runs/lab-params_courses-1/seed-3",    "runs/lab-params_courses-1/seed-4",
        "runs/lab-params_courses-2/seed-3",    "runs/lab-params_courses-2/seed-4",
        "runs/config-params_courses-1/seed-3", "runs/config-params_courses-1/seed-4",
        "runs/config-params_courses-2/seed-3", "runs/config-params_courses-2/seed-4",
    };
    for (std::size_t i = 0; i < plan.runs.size(); ++i) {
        EXPECT_EQ(plan.runs[i].index, static_cast<int>(i));
        EXPECT_EQ(plan.runs[i].folder, expectedFolders[i]);
    }
    // Run 2 is the first with the second value. Its varied text names only the varied option,
    // while its options also carry the fixed train options, placed after it.
    EXPECT_EQ(plan.runs[2].varied, "--courses 2");
    EXPECT_EQ(plan.runs[2].options,
              (std::vector<std::string>{"--courses", "2", "--generations", "2"}));
    // The run refers to the copy kept inside the sweep, not to the path that was given.
    EXPECT_EQ(plan.runs[0].config, "configs/lab-params.txt");
    EXPECT_EQ(plan.runs[7].config, "configs/config-params.txt");
    EXPECT_NE(plan.runs[0].fingerprint, plan.runs[7].fingerprint);
}

// Configurations whose copies would share a name once stored: the same
// file name in two folders, names alike once cleaned ("a b" and "a_b"), or
// alike but for case.
TEST(SweepGrid, KeepsConfigurationsOfTheSameNameApart) {
    const ScratchDir scratch;
    // The name x serves only to find the scratch directory; nothing is written under it.
    const std::filesystem::path dir = std::filesystem::path(scratch.file("x")).parent_path();
    std::string gentle = readFile(ZINDLE_LAB_CONFIG);
    // Makes sure the last line ends in a newline, so the search for the end of the changed line
    // finds one even there.
    gentle += "\n";
    std::filesystem::create_directories(dir / "other");
    const std::string key = "weight_mutate_power";
    // The newline in front makes the key match only at the start of a line. The replacement then
    // begins at at + 1 and stops before the line's own newline, so the following line stays
    // separate.
    const std::size_t at = gentle.find("\n" + key);
    ASSERT_NE(at, std::string::npos);
    gentle.replace(at + 1, gentle.find('\n', at + 1) - at - 1, key + " = 0.25");
    writeFile(dir / "other" / "lab-params.txt", gentle);
    writeFile(dir / "a b.txt", readFile(ZINDLE_LAB_CONFIG));
    writeFile(dir / "a_b.txt", gentle);
    writeFile(dir / "A_b.txt", readFile(ZINDLE_CONFIG));
    // The copies are numbered from 1 in the order of the request, in front of the cleaned name.
    // Case is kept in the name, as in 2-A_b.txt, though it does not count as a difference.
    const std::pair<std::vector<std::string>, std::vector<std::string>> cases[] = {
        {{ZINDLE_LAB_CONFIG, (dir / "other" / "lab-params.txt").string()},
         {"configs/1-lab-params.txt", "configs/2-lab-params.txt"}},
        {{(dir / "a b.txt").string(), (dir / "a_b.txt").string()},
         {"configs/1-a_b.txt", "configs/2-a_b.txt"}},
        {{(dir / "a b.txt").string(), (dir / "A_b.txt").string()},
         {"configs/1-a_b.txt", "configs/2-A_b.txt"}},
    };
    for (const auto& [configs, copies] : cases) {
        SweepRequest request;
        request.configs = configs;
        request.seeds = "1";
        const SweepPlan plan = planSweep(request);
        ASSERT_EQ(plan.runs.size(), 2u);
        EXPECT_EQ(plan.runs[0].config, copies[0]);
        EXPECT_EQ(plan.runs[1].config, copies[1]);
        // The run folders must differ as well, or both runs would write their results to the same
        // place.
        EXPECT_NE(plan.runs[0].folder, plan.runs[1].folder);
    }
}

// Both requests would make the same run twice: one names a configuration twice, the other a value.
TEST(SweepGrid, RefusesTwoVariantsOfOneRecipe) {
    SweepRequest twice;
    twice.configs = {ZINDLE_LAB_CONFIG, ZINDLE_LAB_CONFIG};
    twice.seeds = "1";
    EXPECT_THROW(planSweep(twice), UsageError);
    EXPECT_THROW(parseSet("courses=5,5"), UsageError);
}

TEST(SweepGrid, CountsTheWholeGridBeforeLayingItOut) {
    // Each range within the limit, together far beyond it.
    EXPECT_THROW(parseSeeds("1-900000,1000001-1900000"), UsageError);
    EXPECT_THROW(parseSeeds("1-3,3-5"), UsageError);  // ranges that overlap
    SweepRequest request;
    request.configs = {ZINDLE_LAB_CONFIG};
    request.seeds = "1-1000";
    request.sets = {"courses=1,2,3,4,5,6,7,8,9,10", "candidates=1,2,3,4,5,6,7,8,9,10",
                    "test-courses=1,2,3,4,5,6,7,8,9,10"};
    // One configuration, 10 x 10 x 10 values and 1000 seeds make 1000000 runs. The seeds alone are
    // far below their limit, so it is the product that is refused.
    EXPECT_THROW(planSweep(request), UsageError);
}

TEST(SweepGrid, RefusesAGridWithoutRunsOrWithAnOptionTwice) {
    SweepRequest noConfig;
    noConfig.seeds = "1-2";
    EXPECT_THROW(planSweep(noConfig), UsageError);
    SweepRequest twice;
    twice.configs = {ZINDLE_LAB_CONFIG};
    twice.seeds = "1";
    twice.sets = {"courses=1,2"};
    // --courses would be both varied by the sweep and fixed for all runs.
    twice.trainOptions = {"--courses", "3"};
    EXPECT_THROW(planSweep(twice), UsageError);
    // Takes over the valid configuration and seed and replaces the rest, so the unknown option is
    // the only thing wrong.
    SweepRequest unknown = twice;
    unknown.sets = {"speed=1,2"};
    unknown.trainOptions = {};
    EXPECT_THROW(planSweep(unknown), UsageError);
}

}  // namespace

}  // namespace lab
