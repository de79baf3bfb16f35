// zindle-lab train --watch in a real X window on a private Xvfb display: the
// window follows the run (its plots change as generations come), fits a
// smaller window and says when it cannot, and closing it leaves the run
// going and its files as an unwatched run's, byte for byte.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/scratch_dir.h"
#include "window_driver.h"
#include "x_server.h"

// After gtest, whose names Xlib's macros (None) would otherwise replace.
#include <X11/keysym.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
// How long the window may take to open, and to show what a step waits for
// (failures, not measures of speed: a sanitized build is slow).
constexpr std::chrono::seconds kPatience{120};
constexpr std::chrono::seconds kShotPatience{300};

// The view at its own size (the window opens so on Xvfb's 1920 × 1080):
// the play field, then the fitness and species plots beneath it on the
// left; the network panel and the run's state beneath it on the right.
constexpr int VIEW_WIDTH = 1320;
constexpr int VIEW_HEIGHT = 690;
constexpr Region kPlots{0, 362, 600, 690};
constexpr Rgb kNoteBackground{120, 40, 20};

// A short run of the lab's recipe (lab-params.txt beside the program):
// long enough to close the window during it, short enough to play three times.
std::vector<std::string> runOptions(const std::string& out, int threads) {
    return {"train",         "--seed",    "11",
            "--generations", "60",        "--test-courses",
            "100",           "--threads", std::to_string(threads),
            "--out",         out};
}

std::vector<std::string> watchedRun(const std::string& out, int threads) {
    std::vector<std::string> options = runOptions(out, threads);
    options.push_back("--watch");
    return options;
}

class Process {
  public:
    Process(const std::vector<std::string>& arguments, const std::string& folder,
            const std::string& display)
        : err_(folder + "/err-" + std::to_string(counter_++) + ".txt") {
        std::vector<std::string> words = {ZINDLE_LAB_PROGRAM};
        words.insert(words.end(), arguments.begin(), arguments.end());
        std::vector<std::string> environment;
        for (char** entry = environ; *entry != nullptr; ++entry) {
            const std::string text = *entry;
            if (text.rfind("DISPLAY=", 0) != 0 && text.rfind("SDL_VIDEODRIVER=", 0) != 0 &&
                text.rfind("ASAN_OPTIONS=", 0) != 0) {
                environment.push_back(text);
            }
        }
        // SDL's X11 driver keeps a D-Bus connection to the end, which
        // LeakSanitizer would report; the program's leaks are checked headless.
        const char* asan = std::getenv("ASAN_OPTIONS");
        environment.push_back("ASAN_OPTIONS=" + std::string(asan != nullptr ? asan : "") +
                              ":detect_leaks=0");
        if (!display.empty()) {
            environment.push_back("DISPLAY=" + display);
            environment.push_back("SDL_VIDEODRIVER=x11");
        }
        std::vector<char*> argv, envp;
        for (std::string& word : words) {
            argv.push_back(word.data());
        }
        argv.push_back(nullptr);
        for (std::string& entry : environment) {
            envp.push_back(entry.data());
        }
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err_.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) {
            pid_ = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Process() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    bool running() { return pid_ > 0 && waitpid(pid_, &status_, WNOHANG) == 0; }
    // The exit status, or nullopt when it did not exit by itself in time.
    std::optional<int> wait(int timeoutSeconds) {
        for (auto deadline = Clock::now() + std::chrono::seconds(timeoutSeconds);
             Clock::now() < deadline;) {
            if (waitpid(pid_, &status_, WNOHANG) == pid_) {
                pid_ = -1;
                return WIFEXITED(status_) ? std::optional<int>(WEXITSTATUS(status_)) : std::nullopt;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return std::nullopt;
    }
    std::string errors() const {
        std::ifstream in(err_);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

  private:
    static inline int counter_ = 0;
    std::string err_;
    pid_t pid_ = -1;
    int status_ = 0;
};

// Every file a run leaves in its folder, what it publishes for watchers
// (watch/) included, by path within the folder.
std::map<std::string, std::string> runFiles(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) {
            std::ifstream in(entry.path(), std::ios::binary);
            std::ostringstream text;
            text << in.rdbuf();
            files[fs::relative(entry.path(), folder).string()] = text.str();
        }
    }
    return files;
}

bool windowGone(const XServer& x) {
    for (auto deadline = Clock::now() + std::chrono::seconds(60); Clock::now() < deadline;) {
        if (!findWindowByName(x.connection(), "Zindle")) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

class WatchWindow : public ::testing::Test {
  protected:
    ScratchDir scratch_;
};

TEST_F(WatchWindow, FollowsTheRunAndClosingItLeavesTheRunAndItsFilesAsUnwatched) {
    const std::string folder = scratch_.file("");
    // The run unwatched, on one thread: the files to match.
    {
        Process unwatched(runOptions("unwatched", 1), folder, "");
        ASSERT_EQ(unwatched.wait(600), 0) << unwatched.errors();
    }
    const auto expected = runFiles(scratch_.file("unwatched"));
    ASSERT_EQ(expected.count("genom.txt"), 1u);
    ASSERT_EQ(expected.count("watch/live.txt"), 1u);

    XServer x;
    // Watched on two threads; the window closed while the run goes on.
    {
        Process watched(watchedRun("watched2", 2), folder, x.displayName());
        ASSERT_TRUE(watched.running()) << watched.errors();
        const std::optional<Window> window = waitForWindow(x, "Zindle", kPatience);
        ASSERT_TRUE(window) << "no window captioned \"Zindle\": " << watched.errors();
        const std::optional<Size> size = windowSize(x.connection(), *window);
        ASSERT_TRUE(size);
        EXPECT_EQ(size->width, VIEW_WIDTH);
        EXPECT_EQ(size->height, VIEW_HEIGHT);
        // The plots grow as generations are published: two different
        // pictures of them, each with something drawn.
        const Screenshot empty = takeScreenshot(x.connection(), *window);
        const std::optional<Screenshot> first =
            screenshotWhen(x, *window, kShotPatience,
                           [&](const Screenshot& shot) { return !sameIn(shot, empty, kPlots); });
        ASSERT_TRUE(first) << "the plots never changed: " << watched.errors();
        const std::optional<Screenshot> later =
            screenshotWhen(x, *window, kShotPatience,
                           [&](const Screenshot& shot) { return !sameIn(shot, *first, kPlots); });
        ASSERT_TRUE(later) << "the plots did not grow: " << watched.errors();
        // Closed while the run goes on: it has not written its result yet.
        ASSERT_FALSE(fs::exists(scratch_.file("watched2/genom.txt")))
            << "the run ended before the window could be closed during it";
        sendDeleteWindow(x.connection(), *window);
        EXPECT_TRUE(windowGone(x));
        EXPECT_TRUE(watched.running()) << "closing the window stopped the run";
        ASSERT_EQ(watched.wait(600), 0) << watched.errors();
    }
    EXPECT_EQ(runFiles(scratch_.file("watched2")), expected);

    // Watched on one thread; meanwhile the window is made smaller, and its
    // content follows: shrunk whole where it can be read, cut with a note
    // saying how to see the rest where it cannot. It stays open on the
    // finished run.
    {
        Process watched(watchedRun("watched1", 1), folder, x.displayName());
        const std::optional<Window> window = waitForWindow(x, "Zindle", kPatience);
        ASSERT_TRUE(window) << watched.errors();
        // Once the window is up and painting, as a user would resize it.
        ASSERT_TRUE(screenshotWhen(x, *window, kShotPatience, [](const Screenshot& shot) {
            return shot.width == VIEW_WIDTH && !(shot.at(700, 650) == Rgb{0, 0, 0});
        })) << watched.errors();
        resizeWindow(x.connection(), *window, 1100, 575);
        const std::optional<Screenshot> shrunk =
            screenshotWhen(x, *window, kShotPatience, [&](const Screenshot& shot) {
                // The panel's right edge reaches the window's.
                return shot.width == 1100 && !(shot.at(1095, 100) == Rgb{0, 0, 0});
            });
        EXPECT_TRUE(shrunk) << watched.errors();
        if (shrunk) {
            EXPECT_EQ(countOf(*shrunk, {0, 540, 1100, 575}, kNoteBackground), 0);
        }
        resizeWindow(x.connection(), *window, 700, 400);
        const std::optional<Screenshot> cut =
            screenshotWhen(x, *window, kShotPatience, [&](const Screenshot& shot) {
                return shot.width == 700 && countOf(shot, {0, 380, 700, 400}, kNoteBackground) > 0;
            });
        EXPECT_TRUE(cut) << "no note on a window too small to show everything";
        ASSERT_EQ(watched.wait(600), 0) << watched.errors();
        EXPECT_TRUE(findWindowByName(x.connection(), "Zindle")) << "the window closed with the run";
        // Back at its own size, the window on the finished run: the picture
        // docs/watch-window.png shows, once the window has read the run's
        // end (it reads twice a second).
        resizeWindow(x.connection(), *window, VIEW_WIDTH, VIEW_HEIGHT);
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        // N: the next course, which the champion plays.
        pressKey(x, *window, XK_n);
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        const std::optional<Screenshot> whole =
            screenshotWhen(x, *window, kShotPatience, [](const Screenshot& shot) {
                return shot.width == VIEW_WIDTH && shot.height == VIEW_HEIGHT;
            });
        ASSERT_TRUE(whole);
        keepScreenshot(*whole, "watch-window");
        sendDeleteWindow(x.connection(), *window);
        EXPECT_TRUE(windowGone(x));
    }
    EXPECT_EQ(runFiles(scratch_.file("watched1")), expected);
}

// zindle-lab watch on what is no run folder ends at once with one line.
TEST_F(WatchWindow, RefusesWhatIsNoRunFolder) {
    Process watch({"watch", "no-such-run"}, scratch_.file(""), ":0");
    EXPECT_EQ(watch.wait(60), 1);
    const std::string errors = watch.errors();
    EXPECT_EQ(errors.rfind("zindle-lab: no-such-run: expected the folder of a training run", 0), 0u)
        << errors;
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
}

}  // namespace
