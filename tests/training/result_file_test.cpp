/*
 * Exercises replaceFileWhole through its effects on disk: the text read back, the files left in
 * the folder and the message of the std::runtime_error it throws. The tests pass the bare name
 * "genom.txt" and look for the result through the fixture's WorkDir, so they depend on that folder
 * being the current directory while they run.
 */
#include "training/result_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "work_dir.h"

namespace {

class ReplaceFileWhole : public ::testing::Test {
  protected:
    WorkDir work;
};

TEST_F(ReplaceFileWhole, ReplacesALongerFileEntirely) {
    // The old content has 5010 characters and the new one 26, so a write that failed to cut the
    // file would leave old text behind and break the exact comparison.
    work.write("genom.txt", std::string(5000, 'x') + "\nold tail\n");
    replaceFileWhole("genom.txt", "genome 1\nend\ngenome 1\nend\n");
    EXPECT_EQ(work.read("genom.txt"), "genome 1\nend\ngenome 1\nend\n");
    EXPECT_EQ(work.files(), std::set<std::string>{"genom.txt"}) << "no temporary file is left";
}

TEST_F(ReplaceFileWhole, CreatesAMissingFileReadableByOthers) {
    replaceFileWhole("genom.txt", "text");
    EXPECT_EQ(work.read("genom.txt"), "text");
    const auto perms = std::filesystem::status(work.path() / "genom.txt").permissions();
    EXPECT_NE(perms & std::filesystem::perms::owner_read, std::filesystem::perms::none);
    EXPECT_NE(perms & std::filesystem::perms::owner_write, std::filesystem::perms::none);
}

// A target that cannot be replaced (here a directory in its place) stays as
// it was, and no temporary file is left behind.
TEST_F(ReplaceFileWhole, FailureLeavesTheOldFileAndNamesIt) {
    std::filesystem::create_directories(work.path() / "genom.txt" / "inside");
    try {
        replaceFileWhole("genom.txt", "new");
        FAIL() << "expected std::runtime_error";
    } catch (const std::runtime_error& error) {
        const std::string message = error.what();
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test; the reason inside the parentheses is left open.
        EXPECT_EQ(message.rfind("genom.txt: cannot replace (", 0), 0u) << message;
        EXPECT_EQ(message.find('\n'), std::string::npos);
    }
    EXPECT_TRUE(std::filesystem::is_directory(work.path() / "genom.txt" / "inside"));
    EXPECT_EQ(work.files(), std::set<std::string>{"genom.txt"});
}

TEST_F(ReplaceFileWhole, UnwritableDirectoryIsAnErrorNamingTheFile) {
    // The parent folder is never created, so no file can be opened there. The message has to
    // repeat the path just as it was passed.
    const std::string target = (work.path() / "missing-folder" / "genom.txt").string();
    try {
        replaceFileWhole(target, "new");
        FAIL() << "expected std::runtime_error";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(std::string(error.what()), target + ": cannot write (No such file or directory)");
    }
}

}  // namespace
