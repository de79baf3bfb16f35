// The real program in a real X window on a private Xvfb display: the window,
// one frame as the user sees it, and the close button.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "program_sandbox.h"
#include "support/test_configs.h"
#include "x_server.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kRed{255, 0, 0};

// Stops the program so that the screen holds still while it is read.
void pause(pid_t pid) {
    kill(pid, SIGSTOP);
    int status = 0;
    waitpid(pid, &status, WUNTRACED);
}

void resume(pid_t pid) {
    kill(pid, SIGCONT);
}

bool hasBall(const Screenshot& shot) {
    for (int y = 0; y < 480; ++y) {
        if (shot.at(400, y) == kRed) {
            return true;
        }
    }
    return false;
}

// floor.png as the program shows it: stretched to 1000 x 20 without smoothing.
std::vector<Rgb> scaledFloor() {
    SDL_Surface* loaded = IMG_Load(ZINDLE_FLOOR_PNG);
    if (loaded == nullptr) {
        return {};
    }
    SDL_Surface* picture = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB888, 0);
    SDL_FreeSurface(loaded);
    std::vector<Rgb> scaled;
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 1000; ++x) {
            const int sx = x * picture->w / 1000;
            const int sy = y * picture->h / 20;
            const auto* row =
                static_cast<const std::uint8_t*>(picture->pixels) + sy * picture->pitch;
            Uint32 pixel = 0;
            std::memcpy(&pixel, row + sx * 4, 4);
            Uint8 r, g, b;
            SDL_GetRGB(pixel, picture->format, &r, &g, &b);
            scaled.push_back(Rgb{r, g, b});
        }
    }
    SDL_FreeSurface(picture);
    return scaled;
}

void expectStatusArea(const Screenshot& shot) {
    int whiteTop = 0, whiteBottom = 0, other = 0;
    for (int y = 500; y < 600; ++y) {
        for (int x = 0; x < 1000; ++x) {
            const Rgb pixel = shot.at(x, y);
            if (pixel == kWhite) {
                (y < 550 ? whiteTop : whiteBottom) += 1;
            } else if (!(pixel == kBlack)) {
                ++other;
            }
        }
    }
    EXPECT_EQ(other, 0) << "status area holds colours other than black and white";
    EXPECT_GT(whiteTop, 0) << "no glyph in the generation line";
    EXPECT_GT(whiteBottom, 0) << "no glyph in the fitness line";
}

void expectFloorBand(const Screenshot& shot) {
    const std::vector<Rgb> floor = scaledFloor();
    ASSERT_EQ(floor.size(), 20u * 1000u);
    // The strip scrolls by 2 px per frame; find the shift that explains row 480.
    for (int shift = 0; shift < 1000; shift += 2) {
        bool all = true;
        for (int y = 0; y < 20 && all; ++y) {
            for (int x = 0; x < 1000 && all; ++x) {
                all = shot.at(x, 480 + y) == floor[y * 1000 + (x + shift) % 1000];
            }
        }
        if (all) {
            return;
        }
    }
    ADD_FAILURE() << "rows 480-499 are not floor.png at any scroll position";
}

void expectBallAtColumn400(const Screenshot& shot) {
    int left = 1000, right = -1;
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 1000; ++x) {
            if (shot.at(x, y) == kRed) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    ASSERT_GE(right, 0);
    EXPECT_GE(left, 389);
    EXPECT_LE(right, 411);
    EXPECT_NEAR((left + right) / 2.0, 400.0, 1.0);
}

void expectPipe(const Screenshot& shot) {
    // The upper pipe always covers row 0 and the lower pipe row 479 in the same columns.
    int first = -1, last = -1;
    for (int x = 0; x < 1000; ++x) {
        if (shot.at(x, 0) == kWhite) {
            if (first < 0) {
                first = x;
            }
            last = x;
        }
    }
    ASSERT_GE(first, 0) << "no pipe in row 0";
    EXPECT_LE(last - first + 1, 25);
    for (int x = first; x <= last; ++x) {
        EXPECT_EQ(shot.at(x, 0), kWhite);
        EXPECT_EQ(shot.at(x, 479), kWhite);
    }
    if (last < 999) {
        EXPECT_EQ(last - first + 1, 25) << "a pipe inside the window is 25 px wide";
    }
}

pid_t startInX(ProgramSandbox& sandbox, const XServer& x) {
    // SDL's X11 driver opens a D-Bus connection that libdbus keeps until the
    // process ends, which LeakSanitizer would report as a leak of ours. The
    // program's own leak check runs under the dummy driver (program_run_test).
    const char* asan = std::getenv("ASAN_OPTIONS");
    const std::string asanOptions = std::string(asan != nullptr ? asan : "") + ":detect_leaks=0";
    return sandbox.start(
        {{"DISPLAY", x.displayName()}, {"SDL_VIDEODRIVER", "x11"}, {"ASAN_OPTIONS", asanOptions}});
}

std::optional<Window> waitForWindow(const XServer& x) {
    std::optional<Window> window;
    for (auto deadline = Clock::now() + std::chrono::seconds(60);
         !window && Clock::now() < deadline;) {
        window = findWindowByName(x.connection(), "Zindle");
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return window;
}

TEST(RealWindow, ShowsTheGameAndClosesOnRequest) {
    XServer x;
    ProgramSandbox sandbox;
    sandbox.installFloor();
    sandbox.writeConfig(neverJumpConfig(20));
    TopLevelWatch windows(x.connection());
    const pid_t pid = startInX(sandbox, x);

    const std::optional<Window> window = waitForWindow(x);
    ASSERT_TRUE(window) << "no window captioned \"Zindle\"";
    const std::optional<Size> size = windowSize(x.connection(), *window);
    ASSERT_TRUE(size) << "the window vanished";
    EXPECT_EQ(size->width, 1000);
    EXPECT_EQ(size->height, 600);

    // Catch the program inside a generation: balls on screen mean at least one
    // more frame follows, and that frame takes the close request.
    std::optional<Screenshot> shot;
    for (auto deadline = Clock::now() + std::chrono::seconds(60);
         !shot && Clock::now() < deadline;) {
        pause(pid);
        Screenshot candidate = takeScreenshot(x.connection(), *window);
        if (hasBall(candidate)) {
            shot = std::move(candidate);
            break;
        }
        resume(pid);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (!shot) {
        resume(pid);
        ADD_FAILURE() << "never saw a ball in play; the program said: " << sandbox.wait(5).err;
        return;
    }

    sendDeleteWindow(x.connection(), *window);
    resume(pid);

    ASSERT_EQ(shot->width, 1000);
    ASSERT_EQ(shot->height, 600);
    expectStatusArea(*shot);
    expectFloorBand(*shot);
    expectBallAtColumn400(*shot);
    expectPipe(*shot);

    const ProgramSandbox::Result result = sandbox.wait(60);
    EXPECT_TRUE(result.exited) << result.err;
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(sandbox.workFiles(), std::set<std::string>{"floor.png"});
    EXPECT_EQ(result.out.find("\nBest genome:\n"), std::string::npos);

    // One window for the whole run: a second one would flicker on the screen
    // and leave a window manager (or a test) holding the wrong one.
    windows.update();
    EXPECT_EQ(windows.created(), std::vector<Window>{*window}) << "top-level windows created";
    EXPECT_EQ(windows.mapped(), std::vector<Window>{*window}) << "top-level windows shown";
}

// A tiling window manager gives the window the size of its tile. The program
// takes the new drawing surface and plays on to the normal end of the run.
TEST(RealWindow, KeepsPlayingWhenAnotherClientResizesTheWindow) {
    XServer x;
    ProgramSandbox sandbox;
    sandbox.installFloor();
    sandbox.writeConfig(neverJumpConfig(20));
    startInX(sandbox, x);

    // After the first generation, so that later frames meet the new size.
    for (auto deadline = Clock::now() + std::chrono::seconds(60); Clock::now() < deadline;) {
        if (sandbox.outputSoFar().find("Generation time:") != std::string::npos) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    const std::optional<Window> window = waitForWindow(x);
    ASSERT_TRUE(window) << "no window captioned \"Zindle\"";
    for (const Size size : {Size{700, 450}, Size{1200, 800}, Size{1000, 600}}) {
        resizeWindow(x.connection(), *window, size.width, size.height);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }

    const ProgramSandbox::Result result = sandbox.wait(120);
    ASSERT_TRUE(result.exited) << result.err;
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_NE(result.out.find("=== Generation 29 ==="), std::string::npos);
    EXPECT_NE(sandbox.readWorkFile("genom.txt"), "");
}

// Started with standard output closed, the program's first new descriptor
// would be 1: the X connection would take it and the console report would go
// into the X socket. The run must go on to its normal end regardless.
TEST(RealWindow, StartedWithStandardOutputClosedRunsToTheEnd) {
    XServer x;
    ProgramSandbox sandbox;
    sandbox.installFloor();
    sandbox.writeConfig(neverJumpConfig(5));
    sandbox.setOutput(ProgramSandbox::Output::Closed);
    startInX(sandbox, x);

    const ProgramSandbox::Result result = sandbox.wait(120);
    ASSERT_TRUE(result.exited) << result.err;
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_NE(sandbox.readWorkFile("genom.txt"), "");
}

}  // namespace
