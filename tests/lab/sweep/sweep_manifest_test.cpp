/*
 * Checks the sweep's manifest, a CSV table with one row per run, and the train command line made
 * from a run. manifestText and readManifest must agree with each other, and readManifest must
 * refuse a row whose number, fingerprint or paths are not what the sweep would have written,
 * naming its line. This matters because trainArguments builds its paths from those fields.
 */
#include "lab/sweep/sweep_manifest.h"

#include <gtest/gtest.h>

#include "files/replace_file.h"
#include "support/scratch_dir.h"
#include "text/line_error.h"

namespace lab {

namespace {

// The two runs cover opposite ends: the first has the largest 64-bit seed and filled fields, the
// second a small seed with empty varied and options. The second keeps the configuration and
// fingerprint of the first.
std::vector<SweepRun> twoRuns() {
    SweepRun first;
    first.index = 0;
    first.variant = "lab-params_courses-5";
    first.config = "configs/lab-params.txt";
    first.fingerprint = "0123456789abcdef";
    first.varied = "--courses 5";
    first.options = {"--courses", "5", "--generations", "3"};
    first.seed = 18446744073709551615ull;
    first.folder = "runs/lab-params_courses-5/seed-18446744073709551615";
    SweepRun second = first;
    second.index = 1;
    second.variant = "x";
    second.varied = "";
    second.options = {};
    second.seed = 2;
    second.folder = "runs/x/seed-2";
    return {first, second};
}

TEST(SweepManifest, ReadsBackWhatItWrites) {
    const ScratchDir scratch;
    const std::filesystem::path sweep = std::filesystem::path(scratch.file("s"));
    std::filesystem::create_directories(sweep);
    const std::vector<SweepRun> runs = twoRuns();
    files::replaceFileWhole((sweep / SWEEP_MANIFEST_FILE).string(), manifestText(runs));
    const std::vector<SweepRun> read = readManifest(sweep);
    ASSERT_EQ(read.size(), 2u);
    // Comparing the texts covers each field the manifest stores without comparing the runs one
    // field at a time.
    EXPECT_EQ(manifestText(read), manifestText(runs));
    EXPECT_EQ(read[0].options, runs[0].options);
    EXPECT_EQ(read[1].id(), "x-seed-2");
}

TEST(SweepManifest, RefusesRowsItDidNotWrite) {
    const ScratchDir scratch;
    const std::filesystem::path sweep = std::filesystem::path(scratch.file("s"));
    std::filesystem::create_directories(sweep);
    const std::string header = "run,variant,config,fingerprint,varied,options,seed,folder\n";
    const std::string sum = "0123456789abcdef";
    const std::string row = "0,v,configs/a.txt," + sum + ",,,1,runs/v/seed-1\n";
    const std::pair<std::string, int> cases[] = {
        {"run,variant\n" + row, 1},
        {header + "1,v,configs/a.txt," + sum + ",,,1,runs/v/seed-1\n", 2},       // out of order
        {header + "0,v,configs/a.txt," + sum + ",,,x,runs/v/seed-1\n", 2},       // no seed
        {header + row + "1,v,configs/a.txt," + sum + ",,1,runs/v/seed-1\n", 3},  // field short
        // paths that are not the ones the sweep makes from the row
        {header + "0,v,configs/a.txt," + sum + ",,,1,/home/someone\n", 2},
        {header + "0,v,configs/a.txt," + sum + ",,,1,runs/w/seed-1\n", 2},
        {header + "0,../../x,configs/a.txt," + sum + ",,,1,runs/../../x/seed-1\n", 2},
        {header + "0,v,/etc/a.txt," + sum + ",,,1,runs/v/seed-1\n", 2},
        {header + "0,v,configs/../a.txt," + sum + ",,,1,runs/v/seed-1\n", 2},
        {header + "0,v,configs/a.txt,00,,,1,runs/v/seed-1\n", 2},  // not a fingerprint
        {header + row + "1,v,configs/a.txt," + sum + ",,,1,runs/v/seed-1\n", 3},  // run twice
    };
    for (const auto& [text, line] : cases) {
        files::replaceFileWhole((sweep / SWEEP_MANIFEST_FILE).string(), text);
        try {
            readManifest(sweep);
            ADD_FAILURE() << "accepted " << text;
        } catch (const text::LineError& error) {
            EXPECT_EQ(error.line(), line) << error.what();
        }
    }
}

TEST(SweepManifest, GivesTrainTheRunsArgumentsAndThreadsOnlyWhereTheRunSetsNone) {
    const std::vector<SweepRun> runs = twoRuns();
    // The manifest's relative paths are joined to the sweep folder /s, and the last argument is
    // the thread count to use when the run sets none.
    const std::vector<std::string> args = trainArguments(runs[1], "/s", 2);
    EXPECT_EQ(args,
              (std::vector<std::string>{"train", "--config", "/s/configs/lab-params.txt", "--seed",
                                        "2", "--out", "/s/runs/x/seed-2", "--threads", "2"}));
    SweepRun own = runs[1];
    own.options = {"--threads=4"};
    // In the call above the added --threads 2 came last, so finding the run's own option in that
    // place shows that nothing was added after it.
    EXPECT_EQ(trainArguments(own, "/s", 2).back(), "--threads=4");
}

}  // namespace

}  // namespace lab
