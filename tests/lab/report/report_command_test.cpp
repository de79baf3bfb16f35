/*
 * Runs the report command in this process from a command line and checks its exit status, its
 * standard error and the files it leaves. runLab builds the CLI11 application, registers the
 * command and returns an Outcome for the tests to inspect. The runs come from run_fixture and live
 * in scratch directories.
 */
#include <gtest/gtest.h>
#include <CLI/CLI.hpp>

#include <string>
#include <vector>

#include "lab/common/lab_entry.h"
#include "lab/report/report_command.h"
#include "picture_header.h"
#include "support/run_fixture.h"

namespace lab {

namespace {

struct Outcome {
    int status = 0;
    std::string err;
};

// Runs `zindle-lab <arguments>` through the program's own entry, in this
// process, and catches what it prints on standard error.
Outcome runLab(std::vector<std::string> arguments) {
    CLI::App app("lab", "zindle-lab");
    // Exactly one subcommand must be given, so each test's arguments start with "report".
    app.require_subcommand(1);
    addReportCommand(app);
    std::vector<char*> argv = {const_cast<char*>("zindle-lab")};
    for (std::string& argument : arguments) {
        // argv points into the strings of arguments, which is a by-value parameter and so outlives
        // the call below. Resizing those strings after this point would leave dangling pointers.
        argv.push_back(argument.data());
    }
    Outcome outcome;
    ::testing::internal::CaptureStderr();
    outcome.status = runLabCommandLine(app, static_cast<int>(argv.size()), argv.data());
    outcome.err = ::testing::internal::GetCapturedStderr();
    return outcome;
}

TEST(ReportCommand, DrawsTheRunInTheChosenFormat) {
    ScratchDir scratch;
    run_fixture::writeRun(scratch.file("run"));
    const Outcome outcome = runLab(
        {"report", "--dir", scratch.file("run"), "--out", scratch.file("out"), "--format", "svg"});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.err, "");
    EXPECT_TRUE(svgHeader(scratch.file("out/network.svg")).valid);
    EXPECT_TRUE(svgHeader(scratch.file("out/fitness.svg")).valid);
}

TEST(ReportCommand, AFailureIsOneLineNamingTheFileAndAnExitStatusOfOne) {
    ScratchDir scratch;
    run_fixture::writeRun(scratch.file("run"));
    run_fixture::write(scratch.file("run/species_sizes.csv"), "generation,species_1\n0,1\nx,2\n");
    const Outcome outcome =
        runLab({"report", "--dir", scratch.file("run"), "--out", scratch.file("out")});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err,
              "zindle-lab: " + scratch.file("run/species_sizes.csv") +
                  ": line 3: expected a generation after the one before, then for each of "
                  "the 1 species columns a genome count (a whole number of at least "
                  "0), got 'x,2'\n");
    // The bad input must be found before the output directory is created, so a failed run leaves
    // nothing behind.
    EXPECT_FALSE(std::filesystem::exists(scratch.file("out")));
}

TEST(ReportCommand, AnUnknownFormatIsRefusedBeforeAnythingIsRead) {
    const Outcome outcome = runLab({"report", "--dir", "/nonexistent", "--format", "gif"});
    EXPECT_NE(outcome.status, 0);
    EXPECT_NE(outcome.err.find("--format"), std::string::npos) << outcome.err;
    // If the directory had been read first, the error would name it; its absence shows that the
    // format was checked earlier.
    EXPECT_EQ(outcome.err.find("/nonexistent"), std::string::npos) << outcome.err;
}

}  // namespace

}  // namespace lab
