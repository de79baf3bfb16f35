#include "lab/watch/live_folder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>

#include <atomic>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "files/descriptor.h"
#include "files/replace_file.h"
#include "lab/common/lab_error.h"
#include "lab/train/lab_training.h"
#include "lab/watch/live_status.h"
#include "support/lab_files.h"
#include "support/scratch_dir.h"

namespace lab {

namespace fs = std::filesystem;

namespace {

// A short run that validates nothing, on two threads.
TrainSettings shortRun(const std::string& out) {
    TrainSettings settings;
    settings.configPath = ZINDLE_CONFIG;
    settings.generations = 8;
    settings.seed = 42;
    settings.outDir = out;
    settings.maxFrames = 3000;
    settings.courses = 1;
    settings.validationCourses = 0;
    settings.threads = 2;
    return settings;
}

// A finished run of two generations in `out`, its watch/ files published.
void playTwoGenerations(const std::string& out) {
    std::ostringstream progress;
    TrainSettings settings = shortRun(out);
    settings.generations = 2;
    runTraining(settings, progress, false);
}

// The best fitness per generation in genome_fitness.csv.
std::vector<double> bestColumn(const std::string& table) {
    std::vector<double> best;
    std::istringstream lines(table);
    std::string line;
    std::getline(lines, line);  // the header
    while (std::getline(lines, line)) {
        const std::size_t first = line.find(',');
        best.push_back(std::stod(line.substr(first + 1)));
    }
    return best;
}

TEST(LiveFolder, WaitsForARunThatHasNotPublishedAndRefusesWhatIsNoFolder) {
    ScratchDir scratch;
    LiveFolder live(scratch.file(""));
    EXPECT_FALSE(live.refresh());
    EXPECT_FALSE(live.published());
    writeFile(scratch.file("file"), "x\n");
    EXPECT_THROW(LiveFolder(scratch.file("file")), LabError);
    EXPECT_THROW(LiveFolder(scratch.file("missing")), LabError);
}

// A watcher reading all along while a real run writes: every read is whole
// (a torn file would throw), generations only ever grow, and at the end
// the watcher knows what the run's own files say: its generations, each
// generation's best, why it stopped and its champion.
TEST(LiveFolder, FollowsARunWhileItWrites) {
    ScratchDir scratch;
    const std::string out = scratch.file("run");
    std::atomic<bool> done{false};
    TrainOutcome outcome;
    std::thread run([&] {
        std::ostringstream progress;
        outcome = runTraining(shortRun(out), progress, false);
        done = true;
    });
    std::size_t seen = 0;
    int reads = 0;
    try {
        // The folder may not be there yet: the run makes it.
        while (!fs::exists(out) && !done) {
            std::this_thread::yield();
        }
        LiveFolder watching(out);
        while (!done) {
            watching.refresh();
            ++reads;
            if (watching.published()) {
                EXPECT_GE(watching.run().rows.size(), seen);
                seen = watching.run().rows.size();
            }
        }
        watching.refresh();
        ASSERT_TRUE(watching.published());
        const LiveRun& last = watching.run();
        EXPECT_TRUE(last.stopped);
        EXPECT_EQ(last.stopReason, outcome.stopReason);
        EXPECT_EQ(static_cast<int>(last.rows.size()), outcome.played);
        EXPECT_EQ(last.shown, ShownGenome::Champion);
        ASSERT_TRUE(watching.genome());
        const std::string genomes = readFile(fs::path(out) / "genom.txt");
        EXPECT_EQ(genomes.find("genome " + std::to_string(watching.genome()->key) + "\n"), 0u);
        const std::vector<double> best = bestColumn(readFile(fs::path(out) / "genome_fitness.csv"));
        ASSERT_EQ(best.size(), last.rows.size());
        for (std::size_t g = 0; g < best.size(); ++g) {
            EXPECT_DOUBLE_EQ(last.rows[g].best, best[g]) << "generation " << g;
            EXPECT_EQ(last.rows[g].generation, static_cast<int>(g));
        }
    } catch (...) {
        run.join();
        throw;
    }
    run.join();
    EXPECT_GT(reads, 0);
}

// The files layer's whole-file replacement under a reader that never stops:
// live.txt rewritten a few hundred times, growing, while it is read again
// and again; no read sees part of a file.
TEST(LiveFolder, NeverSeesATornFile) {
    ScratchDir scratch;
    const std::string out = scratch.file("run");
    playTwoGenerations(out);
    LiveFolder watching(out);
    ASSERT_TRUE(watching.refresh());
    LiveRun run = watching.run();
    run.stopped = false;
    run.rows.clear();
    const std::string path = (fs::path(out) / LIVE_FOLDER / LIVE_FILE).string();
    files::replaceFileWhole(path, liveRunText(run));
    watching.refresh();
    ASSERT_TRUE(watching.run().rows.empty());
    std::atomic<bool> done{false};
    std::thread writer([&] {
        LiveRun growing = run;
        for (int g = 0; g < 300; ++g) {
            LiveGeneration row{g, 1.0 + g, 0.5 * g, {}};
            // Wide rows, so that a file is many blocks long.
            for (int s = 1; s <= 40; ++s) {
                row.species.emplace_back(s, 7 * s + g);
            }
            growing.rows.push_back(row);
            files::replaceFileWhole(path, liveRunText(growing));
        }
        done = true;
    });
    std::size_t seen = 0;
    int reads = 0;
    try {
        while (!done) {
            watching.refresh();
            ++reads;
            EXPECT_GE(watching.run().rows.size(), seen);
            seen = watching.run().rows.size();
        }
    } catch (...) {
        writer.join();
        throw;
    }
    writer.join();
    watching.refresh();
    EXPECT_EQ(watching.run().rows.size(), 300u);
    EXPECT_GT(reads, 0);
}

// A run killed before it could say it stopped leaves live.txt saying it goes
// on; its folder's lock, which the system lets go of with the process, tells
// the watcher otherwise. Held, the run goes on; let go of, it is stopped.
TEST(LiveFolder, ARunWhoseProcessIsGoneIsSeenAsStopped) {
    ScratchDir scratch;
    const std::string out = scratch.file("run");
    playTwoGenerations(out);
    LiveRun killed;
    {
        LiveFolder finished(out);
        ASSERT_TRUE(finished.refresh());
        ASSERT_TRUE(finished.run().stopped);
        killed = finished.run();
    }
    killed.stopped = false;
    killed.stopReason.clear();
    files::replaceFileWhole((fs::path(out) / LIVE_FOLDER / LIVE_FILE).string(),
                            liveRunText(killed));

    LiveFolder watching(out);
    {
        // What a run holds while it lives.
        const files::Descriptor held(::open(out.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        ASSERT_EQ(::flock(held.get(), LOCK_EX | LOCK_NB), 0);
        ASSERT_TRUE(watching.refresh());
        EXPECT_FALSE(watching.run().stopped);
        EXPECT_EQ(liveStatusLines(watching.run(), -1).back(), "Training goes on");
    }
    ASSERT_TRUE(watching.refresh());
    EXPECT_TRUE(watching.run().stopped);
    EXPECT_EQ(watching.run().stopReason, GONE_STOP_REASON);
    EXPECT_NE(liveStatusLines(watching.run(), -1).back().find("ended before the run could finish"),
              std::string::npos);
    // The run's own files are left as they are: the watcher only reads.
    EXPECT_EQ(readFile(fs::path(out) / LIVE_FOLDER / LIVE_FILE), liveRunText(killed));
}

}  // namespace

}  // namespace lab
