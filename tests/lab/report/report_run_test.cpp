/*
 * Runs the whole report on run directories written to scratch space and checks what lands on disk.
 * A sound run must give an index page and one picture for each stem, in either format, with
 * headers that parse. Broken inputs and outputs that cannot be put in place must end in a
 * ReportError that starts with the path at fault. The tests share one path: make a ScratchDir, let
 * run_fixture write a run, fill in ReportOptions, call runReport, then look at the files. Tables
 * of cases feed the parameterized suites, so a new case needs only a new row.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "lab/report/common/picture_format.h"
#include "lab/report/common/report_error.h"
#include "lab/report/report_run.h"
#include "picture_header.h"
#include "support/run_fixture.h"

namespace lab {

namespace {

namespace fs = std::filesystem;
using lab::PictureFormat;

// Names without an extension, so that one list serves both formats. It must match the pictures the
// report writes: a picture missing here makes the comparison of the out directory's entries fail.
const std::vector<std::string> kPictureStems = {"fitness", "species", "species-fitness", "network"};

// The three CSV texts are handed to writeRun in the order they stand here. Each starts with its
// own header line, so a case can change the number of columns as well as the rows.
struct RunCase {
    const char* name;
    std::string fitness;
    std::string sizes;
    std::string speciesFitness;
};

// Shapes of run a report must still draw sensibly: a whole run, a run that
// stopped after its first generation, a run that never split into species,
// species that are alike throughout, and a table written before the standard
// deviation was recorded.
const RunCase kRuns[] = {
    {"WholeRun", run_fixture::kFitness, run_fixture::kSpeciesSizes, run_fixture::kSpeciesFitness},
    {"OneGeneration", "generation,best_fitness,mean_fitness,stdev_fitness\n0,1.5,0.4,0.3\n",
     "generation,species_1,species_2\n0,20,10\n", "generation,species_1,species_2\n0,0.5,0.25\n"},
    {"OneSpecies", run_fixture::kFitness, "generation,species_1\n0,30\n1,30\n2,30\n3,30\n",
     "generation,species_1\n0,0.4\n1,0.8\n2,1.1\n3,1.6\n"},
    {"OneGenerationOneSpeciesFlat", "generation,best_fitness,mean_fitness,stdev_fitness\n7,0,0,0\n",
     "generation,species_3\n7,5\n", "generation,species_3\n7,0\n"},
    // Ids of species whose best points coincide are stacked, which must end.
    {"SpeciesPeakingTogether", run_fixture::kFitness,
     "generation,species_1,species_2,species_3\n0,5,5,5\n1,5,5,5\n",
     "generation,species_1,species_2,species_3\n0,1,1,1\n1,2,2,2\n"},
    {"NoStandardDeviation", "generation,best_fitness,mean_fitness\n0,1,0.5\n1,2,0.75\n",
     "generation,species_1\n0,3\n1,3\n", "generation,species_1\n0,0.5\n1,0.75\n"},
};

// Pairs each run with each format, so a shape that breaks only one of the two drawing paths still
// shows up.
class ReportPictures : public ::testing::TestWithParam<std::tuple<RunCase, PictureFormat>> {};

TEST_P(ReportPictures, EveryPictureIsAWholeFileOfTheReportSize) {
    const auto& [run, format] = GetParam();
    ScratchDir scratch;
    const fs::path dir = scratch.file("run");
    run_fixture::writeRun(dir, run.fitness, run.sizes, run.speciesFitness);

    // Only out and format differ from a plain call. Because out is not the run directory, the
    // run's own files cannot get into the listing that is compared at the end.
    lab::ReportOptions options;
    options.dir = dir.string();
    options.out = scratch.file("out");  // does not exist yet
    options.format = format;
    // A throw ends the test here, since the checks below read files that only a finished report
    // has.
    ASSERT_NO_THROW(lab::runReport(options));

    // Starts with the page and gains one name per stem, which makes five entries for the four
    // stems. As a set it does not depend on the order in which the files were written or are
    // listed.
    std::set<std::string> expected = {"index.html"};
    for (const std::string& stem : kPictureStems) {
        const std::string name = stem + "." + lab::formatName(format);
        expected.insert(name);
        const std::string path = (fs::path(options.out) / name).string();
        // The reader has to fit the format: a PNG is binary and an SVG is text, so neither can be
        // read with the other's reader.
        const PictureHeader header =
            format == PictureFormat::Png ? pngHeader(path) : svgHeader(path);
        EXPECT_TRUE(header.valid) << name;
        // The network's picture grows with the network; the plots keep one size.
        if (stem != "network") {
            EXPECT_EQ(header.width, lab::kPictureWidth) << name;
            EXPECT_EQ(header.height, lab::kPictureHeight) << name;
        }
    }
    // Nothing else: no temporaries left behind.
    EXPECT_EQ(run_fixture::entries(options.out), expected);
}

// Six runs times two formats give twelve tests.
INSTANTIATE_TEST_SUITE_P(Runs, ReportPictures,
                         ::testing::Combine(::testing::ValuesIn(kRuns),
                                            ::testing::Values(PictureFormat::Png,
                                                              PictureFormat::Svg)),
                         [](const auto& info) {
                             // Googletest wants these names unique and made of letters, digits and
                             // underscores only. The suffix keeps the two formats of one run
                             // apart, as in WholeRunPng and WholeRunSvg.
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) == PictureFormat::Png ? "Png" : "Svg");
                         });

// With out left unset, the pictures and the page go beside the run's own files. The format is left
// unset too, so finding network.png also pins PNG as the default.
TEST(ReportRun, WritesIntoTheRunDirectoryWithoutOut) {
    ScratchDir scratch;
    const fs::path dir = scratch.file("run");
    run_fixture::writeRun(dir);
    lab::ReportOptions options;
    options.dir = dir.string();
    lab::runReport(options);
    EXPECT_TRUE(pngHeader((dir / "network.png").string()).valid);
    EXPECT_TRUE(fs::is_regular_file(dir / "index.html"));
}

TEST(ReportRun, ReplacesAnEarlierReport) {
    ScratchDir scratch;
    const fs::path dir = scratch.file("run");
    run_fixture::writeRun(dir);
    // Three letters under a picture's name are no PNG, so a valid header afterwards proves that
    // the old file was replaced and not kept.
    run_fixture::write(dir / "fitness.png", "old");
    lab::ReportOptions options;
    options.dir = dir.string();
    lab::runReport(options);
    EXPECT_TRUE(pngHeader((dir / "fitness.png").string()).valid);
}

// One damaged input with the exact error it must cause. The path is left out of the message
// because it lies in a scratch directory; the test puts it in front.
struct BadInput {
    const char* name;
    const char* file;     // which of the run's files is replaced
    std::string content;  // its new content; "<missing>" removes it
    std::string message;  // the whole message, after the file's path
};

const BadInput kBadInputs[] = {
    {"MissingFitness", "genome_fitness.csv", "<missing>",
     ": expected a readable regular file of at most 64 MiB: No such file or directory"},
    {"EmptyFitness", "genome_fitness.csv", "",
     ": line 1: expected the header 'generation,best_fitness,mean_fitness[,stdev_fitness]', got "
     "'an empty file'"},
    {"FitnessNotANumber", "genome_fitness.csv",
     "generation,best_fitness,mean_fitness\n0,1,0.5\n1,two,1\n",
     ": line 3: expected '<generation>,<best>,<mean>' with a generation after the one before, "
     "got '1,two,1'"},
    {"MissingSizes", "species_sizes.csv", "<missing>",
     ": expected a readable regular file of at most 64 MiB: No such file or directory"},
    {"SizesRowTooShort", "species_sizes.csv", "generation,species_1,species_2\n0,3,4\n1,3\n",
     ": line 3: expected a generation after the one before, then for each of the 2 species "
     "columns a genome count (a whole number of at least 0), got '1,3'"},
    {"EmptySpeciesFitness", "species_fitness.csv", "",
     ": line 1: expected the header 'generation,species_<id>,...' with at least one species and "
     "no id twice, got 'an empty file'"},
    {"MissingGenome", "genom.txt", "<missing>",
     ": expected a readable regular file of at most 64 MiB: No such file or directory"},
    {"EmptyGenome", "genom.txt", "",
     ": line 1: expected 'genome <key>' starting a genome, got 'an empty file'"},
    {"GenomeCutShort", "genom.txt", "genome 3\nfitness 1\nnode 0 output bias 0\n",
     ": line 3: expected 'node <key> output|hidden bias <number> response <number> activation "
     "<name> aggregation <name>', got 'node 0 output bias 0'"},
};

class ReportBadInput : public ::testing::TestWithParam<BadInput> {};

// Starts from a sound run and damages a single file, so the error can only be about that file.
TEST_P(ReportBadInput, NamesTheFileAndLineAndWritesNothing) {
    const BadInput& bad = GetParam();
    ScratchDir scratch;
    const fs::path dir = scratch.file("run");
    run_fixture::writeRun(dir);
    // Removing the file and emptying it are separate cases, since the messages expected for them
    // differ.
    if (bad.content == "<missing>") {
        fs::remove(dir / bad.file);
    } else {
        run_fixture::write(dir / bad.file, bad.content);
    }
    // Taken after the damage, so that a removed file is not expected to be there at the end.
    const auto before = run_fixture::entries(dir);

    lab::ReportOptions options;
    options.dir = dir.string();
    options.out = scratch.file("out");
    try {
        lab::runReport(options);
        // Reached only if runReport returns. An exception of another type passes the catch below
        // and fails the test through googletest.
        ADD_FAILURE() << "no error";
    } catch (const lab::ReportError& error) {
        EXPECT_EQ(error.what(), (dir / bad.file).string() + bad.message);
    }
    EXPECT_EQ(run_fixture::entries(dir), before);
    // The out directory itself must be absent, not merely empty.
    EXPECT_FALSE(fs::exists(options.out));
}

INSTANTIATE_TEST_SUITE_P(Files, ReportBadInput, ::testing::ValuesIn(kBadInputs),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ReportRun, OutThatIsAFileIsRefused) {
    ScratchDir scratch;
    const fs::path dir = scratch.file("run");
    run_fixture::writeRun(dir);
    // Puts a regular file where the out directory should go, so the directory can be neither used
    // nor created.
    run_fixture::write(scratch.file("out"), "a file");
    lab::ReportOptions options;
    options.dir = dir.string();
    options.out = scratch.file("out");
    try {
        lab::runReport(options);
        ADD_FAILURE() << "no error";
    } catch (const lab::ReportError& error) {
        // Searching backwards from position 0 can match only at the very start, so this tests a
        // prefix. The rest of the message is left open.
        EXPECT_EQ(std::string(error.what()).rfind(options.out + ": expected a directory", 0), 0u)
            << error.what();
    }
}

// An output that cannot be put in place (a directory holds its name) fails
// the report: no picture drawn before it, and no temporary, may be left in
// the out directory. (The temporaries' names cannot be guessed, so nothing
// can be planted where they go.)
struct Blocker {
    const char* name;
    const char* directory;  // created in the out directory beforehand
    const char* file;       // the output the message names
};

// The first two rows block the pictures at both ends of kPictureStems, the third the page, which
// is no picture.
const Blocker kBlockers[] = {
    {"FirstPictureHeldByADirectory", "fitness.png", "fitness.png"},
    {"LastPictureHeldByADirectory", "network.png", "network.png"},
    {"PageHeldByADirectory", "index.html", "index.html"},
};

class ReportBlockedOutput : public ::testing::TestWithParam<Blocker> {};

TEST_P(ReportBlockedOutput, LeavesNoOtherFile) {
    const Blocker& blocker = GetParam();
    ScratchDir scratch;
    const fs::path dir = scratch.file("run");
    run_fixture::writeRun(dir);
    const fs::path out = scratch.file("out");
    // Makes out as well as the directory inside it. A file cannot be renamed over a directory, so
    // the output of that name cannot be put in place.
    fs::create_directories(out / blocker.directory);
    lab::ReportOptions options;
    options.dir = dir.string();
    options.out = out.string();
    try {
        lab::runReport(options);
        ADD_FAILURE() << "no error";
    } catch (const lab::ReportError& error) {
        EXPECT_EQ(std::string(error.what()).rfind((out / blocker.file).string() + ": ", 0), 0u)
            << error.what();
    }
    // The listing must hold the blocking directory and nothing else, index.html included.
    EXPECT_EQ(run_fixture::entries(out), std::set<std::string>{blocker.directory});
    // The directory in the way must be kept, and nothing may have been written into it instead.
    EXPECT_TRUE(fs::is_empty(out / blocker.directory));
}

INSTANTIATE_TEST_SUITE_P(Outputs, ReportBlockedOutput, ::testing::ValuesIn(kBlockers),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

}  // namespace lab
