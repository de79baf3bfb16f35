#include "files/result_set.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "files/unfinished_files.h"
#include "support/work_dir.h"

namespace {

const std::map<std::string, std::string> kEarlier = {{"genome_fitness.csv", "earlier table\n"},
                                                     {"genom.txt", "earlier genome\n"},
                                                     {"run.txt", "earlier run\n"}};

std::map<std::string, std::string> contents(const WorkDir& work) {
    std::map<std::string, std::string> found;
    for (const std::string& name : work.files()) {
        found[name] =
            std::filesystem::is_regular_file(work.path() / name) ? work.read(name) : "<not a file>";
    }
    return found;
}

// A new result over an earlier one, each file through a different way in.
void writeNewResult(files::ResultSet& result) {
    result.add("genome_fitness.csv", "new table\n");
    files::ResultFile& genome = result.open("genom.txt");
    std::fputs("new genome\n", genome.stream());
    genome.closeStream();
    // As a drawing library does: it takes the stream and closes it itself.
    files::ResultFile& run = result.open("run.txt");
    std::FILE* stream = run.takeStream();
    std::fputs("new run\n", stream);
    std::fclose(stream);
}

class ResultSetTest : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const auto& [name, content] : kEarlier) {
            work.write(name, content);
        }
    }
    WorkDir work;
};

TEST_F(ResultSetTest, PutsEveryFileInPlaceTogether) {
    {
        files::ResultSet result(work.path());
        writeNewResult(result);
        // Nothing shows before the commit.
        for (const auto& [name, content] : kEarlier) {
            EXPECT_EQ(work.read(name), content);
        }
        result.commit();
    }
    EXPECT_EQ(contents(work),
              (std::map<std::string, std::string>{{"genome_fitness.csv", "new table\n"},
                                                  {"genom.txt", "new genome\n"},
                                                  {"run.txt", "new run\n"}}));
}

// Whatever stops the result half-way, the earlier files stay as they were
// and no temporary is left.
struct Failure {
    const char* name;
    std::function<void(const WorkDir&)> spoil;
};

class ResultSetFailure : public ::testing::TestWithParam<Failure> {};

TEST_P(ResultSetFailure, LeavesTheEarlierResultWhole) {
    WorkDir work;
    for (const auto& [name, content] : kEarlier) {
        work.write(name, content);
    }
    rlimit sizeLimit{};
    ::getrlimit(RLIMIT_FSIZE, &sizeLimit);
    const auto before = contents(work);
    GetParam().spoil(work);
    const auto spoiled = contents(work);
    EXPECT_THROW(
        {
            files::ResultSet result(work.path());
            writeNewResult(result);
            result.add("species_sizes.csv", std::string(100000, 'x'));
            result.commit();
        },
        std::runtime_error);
    EXPECT_EQ(contents(work), spoiled);
    ::setrlimit(RLIMIT_FSIZE, &sizeLimit);
    (void)before;
}

INSTANTIATE_TEST_SUITE_P(AtomicResults, ResultSetFailure,
                         ::testing::Values(Failure{"last_file_a_directory",
                                                   [](const WorkDir& w) {
                                                       std::filesystem::create_directories(
                                                           w.path() / "species_sizes.csv" / "in");
                                                   }},
                                           Failure{"first_file_a_directory",
                                                   [](const WorkDir& w) {
                                                       std::filesystem::remove(
                                                           w.path() / "genome_fitness.csv");
                                                       std::filesystem::create_directories(
                                                           w.path() / "genome_fitness.csv" / "in");
                                                   }},
                                           // The disk fills up at the last, largest file.
                                           Failure{"disk_full",
                                                   [](const WorkDir&) {
                                                       ::signal(SIGXFSZ, SIG_IGN);
                                                       const rlimit limit{50000, RLIM_INFINITY};
                                                       ::setrlimit(RLIMIT_FSIZE, &limit);
                                                   }}),
                         [](const auto& info) { return std::string(info.param.name); });

// A signal or a library's exit() in the middle of a result: the temporaries
// go, and the process ends as it was going to.
bool onlyEarlierFilesIn(const std::filesystem::path& dir) {
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (kEarlier.count(entry.path().filename().string()) == 0) {
            return false;
        }
    }
    return true;
}

TEST_F(ResultSetTest, ASignalRemovesTheTemporariesAndEndsTheProcess) {
    for (const int number : {SIGTERM, SIGINT, SIGHUP}) {
        EXPECT_EXIT(
            {
                files::removeUnfinishedOnSignalOrExit();
                files::ResultSet result(work.path());
                writeNewResult(result);
                ::raise(number);
                std::_Exit(0);
            },
            ::testing::KilledBySignal(number), "")
            << "signal " << number;
        EXPECT_TRUE(onlyEarlierFilesIn(work.path())) << "signal " << number;
        EXPECT_EQ(contents(work), kEarlier);
    }
}

TEST_F(ResultSetTest, ALibraryEndingTheProcessLeavesNoTemporaryAndNamesTheFile) {
    EXPECT_EXIT(
        {
            files::removeUnfinishedOnSignalOrExit();
            files::ResultSet result(work.path());
            result.open("network.png");
            // What Graphviz does on a fatal error of its own.
            std::exit(3);
        },
        ::testing::ExitedWithCode(3), "network.png: could not be completed");
    EXPECT_TRUE(onlyEarlierFilesIn(work.path()));
}

// A signal between the renames of a commit: the files already renamed are
// put back, so the folder holds the earlier result whole, never some of
// each. Interrupted after every one of the renames in turn, a new file
// (species_sizes.csv, with no earlier version) and a removal among them.
int interruptAfter = 0;

void signalAtTheChosenRename(std::size_t index) {
    if (static_cast<int>(index) == interruptAfter) {
        ::raise(SIGTERM);
    }
}

TEST_F(ResultSetTest, ASignalBetweenTheRenamesLeavesTheEarlierResultWhole) {
    work.write("checkpoint.txt", "earlier checkpoint\n");
    const auto before = contents(work);
    // Four new files and one removal: five steps.
    for (interruptAfter = 0; interruptAfter < 5; ++interruptAfter) {
        EXPECT_EXIT(
            {
                files::removeUnfinishedOnSignalOrExit();
                files::ResultSet::setAfterEachRename(signalAtTheChosenRename);
                files::ResultSet result(work.path());
                writeNewResult(result);
                result.add("species_sizes.csv", "new sizes\n");
                result.remove("checkpoint.txt");
                result.commit();
                std::_Exit(0);
            },
            ::testing::KilledBySignal(SIGTERM), "")
            << "after rename " << interruptAfter;
        EXPECT_EQ(contents(work), before) << "after rename " << interruptAfter;
    }
}

// A file taken out of a result goes with the commit, and only then.
TEST_F(ResultSetTest, ARemovedFileGoesWithTheCommit) {
    work.write("checkpoint.txt", "earlier checkpoint\n");
    files::ResultSet result(work.path());
    writeNewResult(result);
    result.remove("checkpoint.txt");
    result.remove("never-there.txt");
    EXPECT_EQ(work.read("checkpoint.txt"), "earlier checkpoint\n");
    result.commit();
    EXPECT_EQ(contents(work),
              (std::map<std::string, std::string>{{"genome_fitness.csv", "new table\n"},
                                                  {"genom.txt", "new genome\n"},
                                                  {"run.txt", "new run\n"}}));
}

// What a run killed outright left is removed, and nothing else: other
// files, and names that only look alike.
TEST_F(ResultSetTest, RemoveLeftoversTakesOnlyTheTemporariesOfTheNamedFiles) {
    const std::vector<std::string> left = {"genom.txt.tmp-Ab3xY9", "run.txt.tmp-000000-earlier",
                                           "checkpoint.txt.tmp-zzzzzz"};
    const std::vector<std::string> kept = {"genom.txt.tmp-short", "genom.txt.tmp-Ab3xY9-later",
                                           "notes.txt.tmp-Ab3xY9", "genom.txt.bak"};
    for (const std::string& name : left) {
        work.write(name, "left\n");
    }
    for (const std::string& name : kept) {
        work.write(name, "mine\n");
    }
    auto expected = contents(work);
    for (const std::string& name : left) {
        expected.erase(name);
    }
    files::removeLeftovers(work.path(), {"genom.txt", "run.txt", "checkpoint.txt"});
    EXPECT_EQ(contents(work), expected);
}

// What a fatal-error handler that ends with _exit calls itself.
TEST_F(ResultSetTest, RemoveUnfinishedLeavesOnlyWhatIsInPlace) {
    files::ResultSet result(work.path());
    writeNewResult(result);
    files::removeUnfinished();
    EXPECT_EQ(contents(work), kEarlier);
}

}  // namespace
