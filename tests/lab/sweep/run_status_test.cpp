/*
 * Checks the status record of a run and how it is held against the run's folder. The record stores
 * the exit status, the times and a checksum for each result file. statusText and readStatus must
 * be inverse to each other, and checkRun combines record and folder into NotRun, Failed or
 * Finished, or throws LabError when the folder no longer matches.
 */
#include "lab/sweep/run_status.h"

#include <gtest/gtest.h>

#include "files/replace_file.h"
#include "lab/common/lab_error.h"
#include "support/scratch_dir.h"
#include "text/line_error.h"

namespace lab {

namespace fs = std::filesystem;

namespace {

// The status file lies beside the run folder, not in it, so writing it does not change the folder
// it describes.
struct FinishedRun {
    fs::path folder;
    fs::path status;
};

// The order matters: both result files must be there before folderChecksums runs, or the record
// would not match the folder.
FinishedRun finishedRun(const ScratchDir& scratch) {
    FinishedRun run{scratch.file("run"), scratch.file("status.txt")};
    fs::create_directories(run.folder);
    files::replaceFileWhole((run.folder / "genom.txt").string(), "genome\n");
    files::replaceFileWhole((run.folder / "run.txt").string(), "seed 1\n");
    RunStatus status;
    status.exitStatus = 0;
    status.wallSeconds = 1.5;
    status.processorSeconds = 2.25;
    status.files = folderChecksums(run.folder);
    files::replaceFileWhole(run.status.string(), statusText(status));
    return run;
}

TEST(RunStatus, ReadsBackWhatItWrites) {
    RunStatus status;
    status.exitStatus = 137;
    status.wallSeconds = 0.1;
    status.processorSeconds = 12345.678;
    status.files = {{"genom.txt", "00000000000000ff"}};
    const RunStatus read = readStatus(statusText(status), "s.txt");
    EXPECT_EQ(read.exitStatus, 137);
    // Compared exactly on purpose: 0.1 has no exact binary form, so the text must carry enough
    // digits to give back the same double.
    EXPECT_EQ(read.wallSeconds, 0.1);
    EXPECT_EQ(read.processorSeconds, 12345.678);
    EXPECT_EQ(read.files, status.files);
}

TEST(RunStatus, AnEditedStatusFailsItsChecksum) {
    RunStatus status;
    std::string text = statusText(status);
    // Swaps six characters for six and leaves the checksum in the text as it was, so it no longer
    // fits the content.
    text.replace(text.find("exit 0"), 6, "exit 1");
    EXPECT_THROW(readStatus(text, "s.txt"), text::LineError);
}

TEST(RunStatus, TellsNotRunFailedAndFinishedApart) {
    const ScratchDir scratch;
    const FinishedRun run = finishedRun(scratch);
    EXPECT_EQ(checkRun(scratch.file("none.txt"), run.folder).progress, RunProgress::NotRun);
    EXPECT_EQ(checkRun(run.status, run.folder).progress, RunProgress::Finished);
    // This record lists no files although the folder still holds two. checkRun must answer Failed
    // here and not complain about the folder.
    RunStatus failed;
    failed.exitStatus = 1;
    files::replaceFileWhole(run.status.string(), statusText(failed));
    EXPECT_EQ(checkRun(run.status, run.folder).progress, RunProgress::Failed);
}

TEST(RunStatus, RefusesARunFolderChangedAfterItsRunFinished) {
    const std::vector<std::pair<std::string, std::function<void(const fs::path&)>>> edits = {
        {"changed",
         [](const fs::path& f) { files::replaceFileWhole((f / "run.txt").string(), "seed 2\n"); }},
        {"removed", [](const fs::path& f) { fs::remove(f / "genom.txt"); }},
        {"added",
         [](const fs::path& f) { files::replaceFileWhole((f / "extra.txt").string(), "x"); }},
    };
    // Each edit gets a fresh run, since a folder spoiled by an earlier edit would throw whatever
    // the next one did.
    for (const auto& [name, edit] : edits) {
        const ScratchDir scratch;
        const FinishedRun run = finishedRun(scratch);
        edit(run.folder);
        EXPECT_THROW(checkRun(run.status, run.folder), LabError) << name;
    }
    // A dot file (a lock, say) is no result file.
    const ScratchDir scratch;
    const FinishedRun run = finishedRun(scratch);
    files::replaceFileWhole((run.folder / ".lock").string(), "1234");
    EXPECT_EQ(checkRun(run.status, run.folder).progress, RunProgress::Finished);
}

}  // namespace

}  // namespace lab
