// How fast the real program plays in a real X window: it runs under a private
// Xvfb server with balls that never jump, so that every generation lasts
// exactly 39 frames and the frame loop, not the game, sets the pace.
//
// Two rates, both with start-up (the window, the configuration, the first
// population and the first generation) excluded:
// - "fps" is the frames played after the first generation divided by the wall
//   time from the end of the first generation to the program's end, the
//   engine's work between generations included;
// - "loop fps" is the frame loop's own rate: the X server reports every frame
//   presented (the DAMAGE extension, with the server's millisecond time), and
//   within each of the last 28 generations frames 2 to 39 span 37 intervals.
//   The first frame is left out: it follows the engine's work, and the frame
//   loop's beat starts with it.
// CPU time per frame is the program's user and system time from the end of
// the first generation to its end, divided by the frames played in that time.
// The frame loop aims at 200 frames per second.
//
//   window_fps_bench [runs per size, default 3] [program, default the one built here]
#include <X11/extensions/Xdamage.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "program_sandbox.h"
#include "support/test_configs.h"
#include "x_server.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int GENERATIONS = 30;
constexpr int FRAMES_PER_GENERATION = 39;  // a ball that never jumps falls for 39 frames

// User and system time the process has used so far, from /proc.
double cpuSecondsOf(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string field;
    double ticks = 0.0;
    for (int index = 3; index <= 15 && fields >> field; ++index) {
        if (index == 14 || index == 15) {  // utime, stime
            ticks += std::stod(field);
        }
    }
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

bool hasEnded(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t close = stat.rfind(')');
    return close == std::string::npos || close + 2 >= stat.size() || stat[close + 2] == 'Z';
}

// The server time of every frame the program presents in `window`.
class FrameWatch {
  public:
    FrameWatch(::Display* display, Window window) : display_(display) {
        int error = 0;
        if (XDamageQueryExtension(display_, &eventBase_, &error) == 0) {
            throw std::runtime_error("the X server has no DAMAGE extension");
        }
        damage_ = XDamageCreate(display_, window, XDamageReportRawRectangles);
        XSync(display_, False);
    }
    void update() {
        while (XPending(display_) > 0) {
            XEvent event;
            XNextEvent(display_, &event);
            if (event.type == eventBase_ + XDamageNotify) {
                const auto& damage = reinterpret_cast<const XDamageNotifyEvent&>(event);
                // A present copies the whole window in one request, one rectangle.
                if (!damage.more) {
                    times_.push_back(damage.timestamp);
                }
            }
        }
    }
    const std::vector<Time>& times() const { return times_; }

  private:
    ::Display* display_;
    int eventBase_ = 0;
    Damage damage_ = 0;
    std::vector<Time> times_;
};

struct Measurement {
    bool ok = false;
    double framesPerSecond = 0.0;
    double loopFramesPerSecond = 0.0;
    double cpuMsPerFrame = 0.0;
    std::string problem;
};

Measurement measure(int balls, const std::string& program) {
    XServer x;
    ProgramSandbox sandbox(program);
    sandbox.installFloor();
    sandbox.writeConfig(neverJumpConfig(balls));
    const pid_t pid = sandbox.start({{"DISPLAY", x.displayName()}, {"SDL_VIDEODRIVER", "x11"}});

    // The console report is flushed at the end of every generation.
    Measurement result;
    Clock::time_point start;
    double cpuAtStart = 0.0;
    for (const auto deadline = Clock::now() + std::chrono::seconds(120);;) {
        if (sandbox.outputSoFar().find("Generation time:") != std::string::npos) {
            start = Clock::now();
            cpuAtStart = cpuSecondsOf(pid);
            break;
        }
        if (Clock::now() > deadline) {
            result.problem = "the first generation never ended: " + sandbox.wait(1).err;
            return result;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    // Looked up only now: a program that replaces its window at start-up
    // presents its frames in the second one.
    const std::optional<Window> window = findWindowByName(x.connection(), "Zindle");
    if (!window) {
        result.problem = "no window captioned Zindle";
        return result;
    }
    FrameWatch frames(x.connection(), *window);
    while (!hasEnded(pid)) {
        frames.update();
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const ProgramSandbox::Result run = sandbox.wait(600);
    frames.update();
    if (!run.exited || run.exitStatus != 0 ||
        run.out.find("=== Generation " + std::to_string(GENERATIONS - 1) + " ===") ==
            std::string::npos) {
        result.problem = "the run did not end normally: " + run.err;
        return result;
    }
    // The watch starts during the second generation; the last 28 are whole.
    const std::size_t expected = std::size_t{GENERATIONS - 2} * FRAMES_PER_GENERATION;
    if (frames.times().size() < expected ||
        frames.times().size() > expected + FRAMES_PER_GENERATION + 1) {
        result.problem = "saw " + std::to_string(frames.times().size()) +
                         " frames presented, expected " + std::to_string(expected) + " and some";
        return result;
    }
    const std::vector<Time> times(frames.times().end() - static_cast<long>(expected),
                                  frames.times().end());
    constexpr int WHOLE_GENERATIONS = GENERATIONS - 2;
    Time inGenerations = 0;
    for (int generation = 0; generation < WHOLE_GENERATIONS; ++generation) {
        const std::size_t first = static_cast<std::size_t>(generation) * FRAMES_PER_GENERATION;
        inGenerations += times[first + FRAMES_PER_GENERATION - 1] - times[first + 1];
    }
    const int played = (GENERATIONS - 1) * FRAMES_PER_GENERATION;
    result.ok = true;
    result.framesPerSecond = played / seconds;
    result.loopFramesPerSecond = WHOLE_GENERATIONS * (FRAMES_PER_GENERATION - 2) * 1000.0 /
                                 static_cast<double>(inGenerations);
    result.cpuMsPerFrame = (run.cpuSeconds - cpuAtStart) * 1000.0 / played;
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::atoi(argv[1]) : 3;
    const std::string program = argc > 2 ? argv[2] : ZINDLE_PROGRAM;
    std::printf("%8s %4s %10s %10s %14s\n", "balls", "run", "fps", "loop fps", "cpu ms/frame");
    int failures = 0;
    for (const int balls : {1000, 10000}) {
        for (int run = 1; run <= runs; ++run) {
            const Measurement m = measure(balls, program);
            if (!m.ok) {
                std::printf("%8d %4d  failed: %s\n", balls, run, m.problem.c_str());
                ++failures;
                continue;
            }
            std::printf("%8d %4d %10.1f %10.1f %14.3f\n", balls, run, m.framesPerSecond,
                        m.loopFramesPerSecond, m.cpuMsPerFrame);
            std::fflush(stdout);
        }
    }
    return failures == 0 ? 0 : 1;
}
