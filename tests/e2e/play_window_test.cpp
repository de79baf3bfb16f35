// zindle-lab play in a real X window on a private Xvfb display, driven by
// synthetic key presses (XTest): the network panel beside the game, the
// keys, and --no-network.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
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
#include "x_server.h"

// After gtest, whose names Xlib's macros (None) would otherwise replace.
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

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

struct Region {
    int left, top, right, bottom;  // right and bottom excluded
};
constexpr Region kPanel{PLAY_WIDTH, 0, PLAY_WIDTH + PANEL_WIDTH, HEIGHT};
// The network's drawing alone, above the legend and the numbers (which
// change every frame by themselves).
constexpr Region kPanelNetwork{PLAY_WIDTH, 0, PLAY_WIDTH + PANEL_WIDTH, 330};
constexpr Region kPanelStatus{PLAY_WIDTH, 540, PLAY_WIDTH + PANEL_WIDTH, 570};
constexpr Region kCourseLine{0, 500, PLAY_WIDTH, 550};
constexpr Region kPlayField{0, 0, PLAY_WIDTH, 500};

int count(const Screenshot& shot, const Region& region, Rgb colour) {
    int found = 0;
    for (int y = region.top; y < region.bottom; ++y) {
        for (int x = region.left; x < region.right; ++x) {
            found += shot.at(x, y) == colour ? 1 : 0;
        }
    }
    return found;
}

bool same(const Screenshot& a, const Screenshot& b, const Region& region) {
    for (int y = region.top; y < region.bottom; ++y) {
        for (int x = region.left; x < region.right; ++x) {
            if (!(a.at(x, y) == b.at(x, y))) {
                return false;
            }
        }
    }
    return true;
}

// Kept for people when ZINDLE_SCREENSHOTS names a folder.
void keep(const Screenshot& shot, const std::string& name) {
    const char* folder = std::getenv("ZINDLE_SCREENSHOTS");
    if (folder == nullptr) {
        return;
    }
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, shot.width, shot.height, 24, SDL_PIXELFORMAT_RGB24);
    for (int y = 0; y < shot.height; ++y) {
        auto* row = static_cast<std::uint8_t*>(surface->pixels) + y * surface->pitch;
        for (int x = 0; x < shot.width; ++x) {
            row[3 * x] = shot.at(x, y).r;
            row[3 * x + 1] = shot.at(x, y).g;
            row[3 * x + 2] = shot.at(x, y).b;
        }
    }
    IMG_SavePNG(surface, (std::string(folder) + "/" + name + ".png").c_str());
    SDL_FreeSurface(surface);
}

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

std::optional<Window> waitForWindow(const XServer& x) {
    for (auto deadline = Clock::now() + std::chrono::seconds(60); Clock::now() < deadline;) {
        if (std::optional<Window> window = findWindowByName(x.connection(), "Zindle")) {
            return window;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return std::nullopt;
}

void press(const XServer& x, Window window, KeySym key) {
    ::Display* display = x.connection();
    XSetInputFocus(display, window, RevertToPointerRoot, CurrentTime);
    const KeyCode code = XKeysymToKeycode(display, key);
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    XSync(display, False);
}

// The first screenshot for which `wanted` holds; nullopt when none does
// within a minute (a failure, not a measure of speed).
std::optional<Screenshot> screenshotWhen(const XServer& x, Window window,
                                         const std::function<bool(const Screenshot&)>& wanted) {
    for (auto deadline = Clock::now() + std::chrono::seconds(60); Clock::now() < deadline;) {
        Screenshot shot = takeScreenshot(x.connection(), window);
        if (wanted(shot)) {
            return shot;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return std::nullopt;
}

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
    const std::optional<Window> window = waitForWindow(x);
    ASSERT_TRUE(window) << "no window captioned \"Zindle\": " << player.errors();
    const std::optional<Size> size = windowSize(x.connection(), *window);
    ASSERT_TRUE(size);
    EXPECT_EQ(size->width, PLAY_WIDTH + PANEL_WIDTH);
    EXPECT_EQ(size->height, HEIGHT);

    // The panel is drawn: connections of both signs.
    const std::optional<Screenshot> first = screenshotWhen(x, *window, [](const Screenshot& s) {
        return count(s, kPanel, kPositive) > 0 && count(s, kPanel, kNegative) > 0;
    });
    ASSERT_TRUE(first) << "no network panel with orange and blue connections";
    keep(*first, "play-running");
    EXPECT_EQ(count(*first, kPlayField, kPositive), 0) << "the panel spills onto the play field";

    // It changes as the ball plays.
    EXPECT_TRUE(screenshotWhen(x, *window, [&](const Screenshot& s) {
        return !same(s, *first, kPanelNetwork);
    })) << "the panel's network never changed";

    // Space pauses: the window holds still, the panel says so.
    press(x, *window, XK_space);
    const Screenshot paused = settled(x, *window);
    keep(paused, "play-paused");

    // The right arrow plays one frame at a time; the jump output is lit in
    // the frames where the ball jumps and only then.
    Screenshot before = paused;
    bool sawLit = false, sawDark = false;
    for (int step = 0; step < 200 && !(sawLit && sawDark); ++step) {
        press(x, *window, XK_Right);
        const std::optional<Screenshot> next = screenshotWhen(
            x, *window, [&](const Screenshot& s) { return !same(s, before, kPlayField); });
        ASSERT_TRUE(next) << "step " << step << " showed no new frame";
        const bool lit = count(*next, kPanelNetwork, kJumpLit) > 0;
        if (lit && !sawLit) {
            keep(*next, "play-jump-lit");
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
    EXPECT_TRUE(same(takeScreenshot(x.connection(), *window), held, {0, 0, size->width, HEIGHT}));

    // + and - change the speed shown; back at the first speed, the line is
    // as it was.
    press(x, *window, XK_plus);
    EXPECT_TRUE(screenshotWhen(x, *window, [&](const Screenshot& s) {
        return !same(s, held, kPanelStatus);
    })) << "+ did not change the speed line";
    press(x, *window, XK_minus);
    EXPECT_TRUE(screenshotWhen(x, *window, [&](const Screenshot& s) {
        return same(s, held, kPanelStatus);
    })) << "- did not bring the first speed back";

    // N starts the next course, shown even while paused.
    press(x, *window, XK_n);
    EXPECT_TRUE(screenshotWhen(x, *window, [&](const Screenshot& s) {
        return !same(s, held, kCourseLine);
    })) << "N did not start another course";

    // Space resumes: the game moves on by itself.
    press(x, *window, XK_space);
    const Screenshot resumed = takeScreenshot(x.connection(), *window);
    EXPECT_TRUE(screenshotWhen(x, *window, [&](const Screenshot& s) {
        return !same(s, resumed, kPlayField);
    })) << "the game did not resume";

    press(x, *window, XK_q);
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
        const std::optional<Window> window = waitForWindow(x);
        ASSERT_TRUE(window) << player.errors();
        if (key) {
            press(x, *window, *key);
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
    return count(s, top, kPanelBackground) == (top.right - top.left) * (top.bottom - top.top) &&
           count(s, panel, kPositive) > 0 && count(s, panel, kNegative) > 0 &&
           count(s, bottom, kDimText) > 0 && count(s, {0, 0, panelLeft, s.height}, kPositive) == 0;
}

// On a 1366 x 768 screen the window fits whole, the play field shrunk beside
// the whole panel; resized, its content follows.
TEST(PlayWindow, FitsALaptopScreenAndFollowsResizing) {
    XServer x("1366x768x24");
    ScratchDir scratch;
    Player player(x, scratch, {});
    ASSERT_TRUE(player.started());
    const std::optional<Window> window = waitForWindow(x);
    ASSERT_TRUE(window) << player.errors();
    const std::optional<Size> size = windowSize(x.connection(), *window);
    ASSERT_TRUE(size);
    EXPECT_LE(size->width, 1366);
    EXPECT_LE(size->height, 768);
    // The play field gives up width first: the panel keeps its own.
    const int panelLeft = size->width - PANEL_WIDTH;
    const std::optional<Screenshot> fitted = screenshotWhen(
        x, *window, [&](const Screenshot& s) { return showsEverything(s, panelLeft); });
    ASSERT_TRUE(fitted) << "the fitted window does not show the whole panel";
    keep(*fitted, "play-1366x768");

    // Narrower and taller: the panel narrows to what is left beside the
    // smallest play field, and its key line follows the bottom edge.
    XMoveResizeWindow(x.connection(), *window, 0, 0, 1100, 700);
    XSync(x.connection(), False);
    const std::optional<Screenshot> resized = screenshotWhen(x, *window, [&](const Screenshot& s) {
        return s.width == 1100 && s.height == 700 && showsEverything(s, 1100 - 650);
    });
    ASSERT_TRUE(resized) << "the content did not follow the window to 1100 x 700";
    keep(*resized, "play-resized");
    press(x, *window, XK_q);
    EXPECT_EQ(player.wait(60), std::optional<int>(0)) << player.errors();
}

TEST(PlayWindow, WithoutTheNetworkTheWindowIsTheGamesAlone) {
    XServer x;
    ScratchDir scratch;
    Player player(x, scratch, {"--no-network"});
    ASSERT_TRUE(player.started());
    const std::optional<Window> window = waitForWindow(x);
    ASSERT_TRUE(window) << player.errors();
    const std::optional<Size> size = windowSize(x.connection(), *window);
    ASSERT_TRUE(size);
    EXPECT_EQ(size->width, PLAY_WIDTH);
    EXPECT_EQ(size->height, HEIGHT);
    // The keys still work: paused, the game holds still.
    press(x, *window, XK_space);
    const Screenshot paused = settled(x, *window);
    keep(paused, "play-no-network");
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_TRUE(same(takeScreenshot(x.connection(), *window), paused, {0, 0, PLAY_WIDTH, HEIGHT}));
    press(x, *window, XK_Escape);
    EXPECT_EQ(player.wait(60), std::optional<int>(0)) << player.errors();
}

}  // namespace
