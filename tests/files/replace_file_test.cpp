#include "files/replace_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "support/work_dir.h"

namespace {

class ReplaceFileWhole : public ::testing::Test {
  protected:
    WorkDir work;
};

TEST_F(ReplaceFileWhole, ReplacesALongerFileEntirely) {
    work.write("genom.txt", std::string(5000, 'x') + "\nold tail\n");
    files::replaceFileWhole("genom.txt", "genome 1\nend\ngenome 1\nend\n");
    EXPECT_EQ(work.read("genom.txt"), "genome 1\nend\ngenome 1\nend\n");
    EXPECT_EQ(work.files(), std::set<std::string>{"genom.txt"}) << "no temporary file is left";
}

// A result file gets the permissions any new file of the user gets (0666
// less the umask), not the private ones of a temporary file.
TEST_F(ReplaceFileWhole, CreatesAMissingFileReadableByOthers) {
    struct Case {
        mode_t umask, mode;
    };
    const mode_t previous = ::umask(022);
    for (const Case c : {Case{022, 0644}, Case{002, 0664}, Case{077, 0600}, Case{0, 0666}}) {
        ::umask(c.umask);
        std::filesystem::remove(work.path() / "genom.txt");
        files::replaceFileWhole("genom.txt", "text");
        EXPECT_EQ(work.read("genom.txt"), "text");
        struct stat status {};
        ASSERT_EQ(::stat("genom.txt", &status), 0);
        EXPECT_EQ(status.st_mode & 0777, c.mode) << std::oct << "umask " << c.umask;
    }
    ::umask(previous);
}

// A target that cannot be replaced (here a directory in its place) stays as
// it was, and no temporary file is left behind.
TEST_F(ReplaceFileWhole, FailureLeavesTheOldFileAndNamesIt) {
    std::filesystem::create_directories(work.path() / "genom.txt" / "inside");
    try {
        files::replaceFileWhole("genom.txt", "new");
        FAIL() << "expected std::runtime_error";
    } catch (const std::runtime_error& error) {
        const std::string message = error.what();
        EXPECT_EQ(message.rfind("genom.txt: cannot replace (", 0), 0u) << message;
        EXPECT_EQ(message.find('\n'), std::string::npos);
    }
    EXPECT_TRUE(std::filesystem::is_directory(work.path() / "genom.txt" / "inside"));
    EXPECT_EQ(work.files(), std::set<std::string>{"genom.txt"});
}

TEST_F(ReplaceFileWhole, UnwritableDirectoryIsAnErrorNamingTheFile) {
    const std::string target = (work.path() / "missing-folder" / "genom.txt").string();
    try {
        files::replaceFileWhole(target, "new");
        FAIL() << "expected std::runtime_error";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(std::string(error.what()), target + ": cannot write (No such file or directory)");
    }
}

}  // namespace
