// zindle-lab play in a real X window on a private Xvfb display, driven by
// synthetic key presses (XTest): the network panel beside the game, the
// keys, and --no-network.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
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

using Clock = std::chrono::steady_clock;
// How long the window may take to open or to show what a step waits for (a
// failure, not a measure of speed).
constexpr std::chrono::seconds kPatience{60};

// A genome that keeps its ball hovering: it jumps whenever the ball sinks
// below about row 258, so its output crosses the jump threshold back and
// forth, and it has connections of both signs.
constexpr const char* HOVERING_GENOME =
    "genome 1\n"
    "fitness 1\n"
    "node 0 output bias -3.6 response 1 activation sigmoid aggregation sum\n"
    "node 1 hidden bias -2.5 response 1 activation sigmoid aggregation sum\n"
    "node 2 hidden bias 0 response 1 activation sigmoid aggregation sum\n"
    "connection -1 1 weight 5 enabled\n"
    "connection -2 2 weight -1 enabled\n"
    "connection 1 0 weight 6 enabled\n"
    "connection 2 0 weight -0.2 enabled\n"
    "connection -3 0 weight 0.5 disabled\n"
    "end\n";

constexpr int PLAY_WIDTH = 1000;
// Room for a network of 12 hidden layers side by side; a larger one scrolls.
constexpr int PANEL_WIDTH = 720;
constexpr int HEIGHT = 600;

// The panel's colours for a positive and a negative connection (the same
// as for a node's positive and negative value), and the ring of the jump
// output while the ball jumps.
constexpr Rgb kPositive{255, 160, 40};
constexpr Rgb kNegative{70, 140, 255};
constexpr Rgb kJumpLit{40, 230, 80};

constexpr Region kPanel{PLAY_WIDTH, 0, PLAY_WIDTH + PANEL_WIDTH, HEIGHT};
// The network's drawing alone, above the legend and the numbers (which
// change every frame by themselves).
constexpr Region kPanelNetwork{PLAY_WIDTH, 0, PLAY_WIDTH + PANEL_WIDTH, 330};
constexpr Region kPanelStatus{PLAY_WIDTH, 540, PLAY_WIDTH + PANEL_WIDTH, 570};
constexpr Region kCourseLine{0, 500, PLAY_WIDTH, 550};
constexpr Region kPlayField{0, 0, PLAY_WIDTH, 500};

// zindle-lab play started in the scratch folder with the test's genome.
class Player {
  public:
    Player(const XServer& x, const ScratchDir& scratch, const std::vector<std::string>& options)
        : out_(scratch.file("out.txt")), err_(scratch.file("err.txt")) {
        const std::string genome = scratch.file("genome.txt");
        std::ofstream(genome) << HOVERING_GENOME;
        std::vector<std::string> words = {ZINDLE_LAB_PROGRAM, "play", genome, "--seed", "5"};
        words.insert(words.end(), options.begin(), options.end());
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
        environment.push_back("DISPLAY=" + x.displayName());
        environment.push_back("SDL_VIDEODRIVER=x11");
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
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out_.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err_.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addchdir_np(&actions, scratch.file("").c_str());
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) {
            pid_ = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Player() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    bool started() const { return pid_ > 0; }

    // The exit status, or nullopt when it did not exit by itself in time.
    std::optional<int> wait(int timeoutSeconds) {
        int status = 0;
        for (auto deadline = Clock::now() + std::chrono::seconds(timeoutSeconds);
             Clock::now() < deadline;) {
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return WIFEXITED(status) ? std::optional<int>(WEXITSTATUS(status)) : std::nullopt;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return std::nullopt;
    }

    std::string errors() const {
        std::ifstream in(err_);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

  private:
    std::string out_;
    std::string err_;
    pid_t pid_ = -1;
};

// A screenshot once the window has held still for a while: what a paused
// replay shows.
Screenshot settled(const XServer& x, Window window) {
    Screenshot last = takeScreenshot(x.connection(), window);
    for (int calm = 0; calm < 20;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        Screenshot next = takeScreenshot(x.connection(), window);
        calm = next.pixels == last.pixels ? calm + 1 : 0;
        last = std::move(next);
    }
    return last;
}

TEST(PlayWindow, DrawsTheNetworkBesideTheGameAndObeysTheKeys) {
    XServer x;
    ScratchDir scratch;
    Player player(x, scratch, {});
    ASSERT_TRUE(player.started());
    const std::optional<Window> window = waitForWindow(x, "Zindle", kPatience);
    ASSERT_TRUE(window) << "no window captioned \"Zindle\": " << player.errors();
    const std::optional<Size> size = windowSize(x.connection(), *window);
    ASSERT_TRUE(size);
    EXPECT_EQ(size->width, PLAY_WIDTH + PANEL_WIDTH);
    EXPECT_EQ(size->height, HEIGHT);

    // The panel is drawn: connections of both signs.
    const std::optional<Screenshot> first =
        screenshotWhen(x, *window, kPatience, [](const Screenshot& s) {
            return countOf(s, kPanel, kPositive) > 0 && countOf(s, kPanel, kNegative) > 0;
        });
    ASSERT_TRUE(first) << "no network panel with orange and blue connections";
    keepScreenshot(*first, "play-running");
    EXPECT_EQ(countOf(*first, kPlayField, kPositive), 0) << "the panel spills onto the play field";

    // It changes as the ball plays.
    EXPECT_TRUE(screenshotWhen(x, *window, kPatience, [&](const Screenshot& s) {
        return !sameIn(s, *first, kPanelNetwork);
    })) << "the panel's network never changed";

    // Space pauses: the window holds still, the panel says so.
    pressKey(x, *window, XK_space);
    const Screenshot paused = settled(x, *window);
    keepScreenshot(paused, "play-paused");

    // The right arrow plays one frame at a time; the jump output is lit in
    // the frames where the ball jumps and only then.
    Screenshot before = paused;
    bool sawLit = false, sawDark = false;
    for (int step = 0; step < 200 && !(sawLit && sawDark); ++step) {
        pressKey(x, *window, XK_Right);
        const std::optional<Screenshot> next =
            screenshotWhen(x, *window, kPatience,
                           [&](const Screenshot& s) { return !sameIn(s, before, kPlayField); });
        ASSERT_TRUE(next) << "step " << step << " showed no new frame";
        const bool lit = countOf(*next, kPanelNetwork, kJumpLit) > 0;
        if (lit && !sawLit) {
            keepScreenshot(*next, "play-jump-lit");
        }
        sawLit = sawLit || lit;
        sawDark = sawDark || !lit;
        before = *next;
    }
    EXPECT_TRUE(sawLit) << "the jump output was never lit";
    EXPECT_TRUE(sawDark) << "the jump output was always lit";

    // Still paused after the steps: nothing moves.
    const Screenshot held = settled(x, *window);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_TRUE(sameIn(takeScreenshot(x.connection(), *window), held, {0, 0, size->width, HEIGHT}));

    // + and - change the speed shown; back at the first speed, the line is
    // as it was.
    pressKey(x, *window, XK_plus);
    EXPECT_TRUE(screenshotWhen(x, *window, kPatience, [&](const Screenshot& s) {
        return !sameIn(s, held, kPanelStatus);
    })) << "+ did not change the speed line";
    pressKey(x, *window, XK_minus);
    EXPECT_TRUE(screenshotWhen(x, *window, kPatience, [&](const Screenshot& s) {
        return sameIn(s, held, kPanelStatus);
    })) << "- did not bring the first speed back";

    // N starts the next course, shown even while paused.
    pressKey(x, *window, XK_n);
    EXPECT_TRUE(screenshotWhen(x, *window, kPatience, [&](const Screenshot& s) {
        return !sameIn(s, held, kCourseLine);
    })) << "N did not start another course";

    // Space resumes: the game moves on by itself.
    pressKey(x, *window, XK_space);
    const Screenshot resumed = takeScreenshot(x.connection(), *window);
    EXPECT_TRUE(screenshotWhen(x, *window, kPatience, [&](const Screenshot& s) {
        return !sameIn(s, resumed, kPlayField);
    })) << "the game did not resume";

    pressKey(x, *window, XK_q);
    EXPECT_EQ(player.wait(60), std::optional<int>(0)) << player.errors();
}

// Escape, Q and the window's close button all end the replay with status 0.
TEST(PlayWindow, EndsWithStatusZeroOnEscapeQOrClose) {
    for (const std::optional<KeySym> key :
         {std::optional<KeySym>(XK_Escape), std::optional<KeySym>(XK_q), std::optional<KeySym>()}) {
        XServer x;
        ScratchDir scratch;
        Player player(x, scratch, {});
        ASSERT_TRUE(player.started());
        const std::optional<Window> window = waitForWindow(x, "Zindle", kPatience);
        ASSERT_TRUE(window) << player.errors();
        if (key) {
            pressKey(x, *window, *key);
        } else {
            sendDeleteWindow(x.connection(), *window);
        }
        EXPECT_EQ(player.wait(60), std::optional<int>(0))
            << (key ? XKeysymToString(*key) : "close") << ": " << player.errors();
    }
}

// The panel's colour for the keys' line at its bottom, and its background.
constexpr Rgb kDimText{150, 150, 160};
constexpr Rgb kPanelBackground{18, 18, 26};

// Whether the window as shot shows the panel from column `panelLeft` on
// (its background along the top, beside its divider), its links of both
// signs, and its key line in the bottom rows: the whole panel in the window.
bool showsEverything(const Screenshot& s, int panelLeft) {
    const Region top{panelLeft + 3, 0, std::min(s.width, panelLeft + 200), 6};
    const Region panel{panelLeft, 0, s.width, s.height};
    const Region bottom{panelLeft, s.height - 40, s.width, s.height};
    return countOf(s, top, kPanelBackground) == (top.right - top.left) * (top.bottom - top.top) &&
           countOf(s, panel, kPositive) > 0 && countOf(s, panel, kNegative) > 0 &&
           countOf(s, bottom, kDimText) > 0 &&
           countOf(s, {0, 0, panelLeft, s.height}, kPositive) == 0;
}

// On a 1366 x 768 screen the window fits whole, the play field shrunk beside
// the whole panel; resized, its content follows.
TEST(PlayWindow, FitsALaptopScreenAndFollowsResizing) {
    XServer x("1366x768x24");
    ScratchDir scratch;
    Player player(x, scratch, {});
    ASSERT_TRUE(player.started());
    const std::optional<Window> window = waitForWindow(x, "Zindle", kPatience);
    ASSERT_TRUE(window) << player.errors();
    const std::optional<Size> size = windowSize(x.connection(), *window);
    ASSERT_TRUE(size);
    EXPECT_LE(size->width, 1366);
    EXPECT_LE(size->height, 768);
    // The play field gives up width first: the panel keeps its own.
    const int panelLeft = size->width - PANEL_WIDTH;
    const std::optional<Screenshot> fitted = screenshotWhen(
        x, *window, kPatience, [&](const Screenshot& s) { return showsEverything(s, panelLeft); });
    ASSERT_TRUE(fitted) << "the fitted window does not show the whole panel";
    keepScreenshot(*fitted, "play-1366x768");

    // Narrower and taller: the panel narrows to what is left beside the
    // smallest play field, and its key line follows the bottom edge.
    XMoveResizeWindow(x.connection(), *window, 0, 0, 1100, 700);
    XSync(x.connection(), False);
    const std::optional<Screenshot> resized =
        screenshotWhen(x, *window, kPatience, [&](const Screenshot& s) {
            return s.width == 1100 && s.height == 700 && showsEverything(s, 1100 - 650);
        });
    ASSERT_TRUE(resized) << "the content did not follow the window to 1100 x 700";
    keepScreenshot(*resized, "play-resized");
    pressKey(x, *window, XK_q);
    EXPECT_EQ(player.wait(60), std::optional<int>(0)) << player.errors();
}

TEST(PlayWindow, WithoutTheNetworkTheWindowIsTheGamesAlone) {
    XServer x;
    ScratchDir scratch;
    Player player(x, scratch, {"--no-network"});
    ASSERT_TRUE(player.started());
    const std::optional<Window> window = waitForWindow(x, "Zindle", kPatience);
    ASSERT_TRUE(window) << player.errors();
    const std::optional<Size> size = windowSize(x.connection(), *window);
    ASSERT_TRUE(size);
    EXPECT_EQ(size->width, PLAY_WIDTH);
    EXPECT_EQ(size->height, HEIGHT);
    // The keys still work: paused, the game holds still.
    pressKey(x, *window, XK_space);
    const Screenshot paused = settled(x, *window);
    keepScreenshot(paused, "play-no-network");
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_TRUE(
        sameIn(takeScreenshot(x.connection(), *window), paused, {0, 0, PLAY_WIDTH, HEIGHT}));
    pressKey(x, *window, XK_Escape);
    EXPECT_EQ(player.wait(60), std::optional<int>(0)) << player.errors();
}

}  // namespace
