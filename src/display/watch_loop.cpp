/*
 * Runs a course frame by frame: each pass waits, turns input into requests, then ends, skips the
 * rest of the pass, or draws, stepping the world and floor first unless paused. Input is read
 * before the world moves, so a request to end takes effect without playing another frame. Pause,
 * speed and scroll counts are members and carry over from one call of watch to the next, while the
 * first-frame flag and the fitness start afresh.
 */
#include "display/watch_loop.h"

#include <utility>

#include "display/frame.h"
#include "display/watch_pace.h"

namespace display {

WatchLoop::WatchLoop(Display& display)
    : display_(display), takesKeys_(false), pace_(FRAMES_PER_SECOND), idle_(FRAMES_PER_SECOND) {}

WatchLoop::WatchLoop(Display& display, Beside beside)
    : display_(display),
      takesKeys_(true),
      beside_(std::move(beside)),
      pace_(FRAMES_PER_SECOND),
      idle_(FRAMES_PER_SECOND) {}

std::string WatchLoop::speedName() const {
    return SPEED_NAMES[speed_];
}

void WatchLoop::setSpeed(int speed) {
    // A step past either end of the speeds, or to the current one, leaves the limiter alone, so
    // its beat runs on.
    if (speed < 0 || speed >= SPEED_COUNT || speed == speed_) {
        return;
    }
    speed_ = speed;
    // The new limiter starts its beat at its first wait; speed 2 gives 800 frames per second, and
    // speed 3 gives 0, which never sleeps.
    pace_ = draw::FrameLimiter(SPEEDS[speed_]);
}

WatchLoop::Requests WatchLoop::obey(const draw::WindowInput& input) {
    Requests requests;
    if (input.closeRequested) {
        requests.end = true;
        requests.ending = WatchEnd::Quit;
        return requests;
    }
    for (const draw::Key key : input.keys) {
        switch (key) {
            case draw::Key::Pause:
                paused_ = !paused_;
                requests.redraw = true;
                break;
            case draw::Key::Step:
                // Keys count in order: during play, Pause then Step in one batch requests a step,
                // but Step then Pause does not.
                requests.step = requests.step || paused_;
                break;
            case draw::Key::Faster:
                setSpeed(speed_ + 1);
                requests.redraw = true;
                break;
            case draw::Key::Slower:
                setSpeed(speed_ - 1);
                requests.redraw = true;
                break;
            case draw::Key::Next:
                requests.end = true;
                requests.ending = WatchEnd::NextCourse;
                return requests;
            case draw::Key::Quit:
                requests.end = true;
                requests.ending = WatchEnd::Quit;
                return requests;
            case draw::Key::ScrollUp:
            case draw::Key::ScrollDown:
                scrollDown_ += key == draw::Key::ScrollDown ? 1 : -1;
                requests.redraw = true;
                break;
            case draw::Key::ScrollLeft:
            case draw::Key::ScrollRight:
                scrollRight_ += key == draw::Key::ScrollRight ? 1 : -1;
                requests.redraw = true;
                break;
        }
    }
    return requests;
}

WatchEnd WatchLoop::watch(game::GenerationWorld& world, playfield::Floor& floor, int counter,
                          const char* counterLabel) {
    bool firstFrame = true;
    // Kept across passes so that a redraw while paused shows the last step's value.
    double fitness = 0.0;
    PaintOver paintBeside;
    if (beside_) {
        paintBeside = [this, &world](draw::Surface& window) { beside_(window, world, *this); };
    }
    // Paused passes wait on idle_, because pace_ at the fastest speed would let the loop spin.
    while (world.ballsLeft() > 0) {
        (paused_ && !firstFrame ? idle_ : pace_).wait();
        Requests requests;
        if (takesKeys_) {
            requests = obey(display_.takeInput());
        } else {
            requests.end = display_.closeRequested();
        }
        if (requests.end) {
            return requests.ending;
        }
        const bool plays = !paused_ || firstFrame || requests.step;
        if (!plays && !requests.redraw) {
            continue;
        }
        if (plays) {
            firstFrame = false;
            fitness = world.step();
            floor.update();
        }
        // Otherwise the same frame again, for the pace shown beside it.
        drawFrame(display_, world.obstacles(), world.balls(), floor, counter, fitness, counterLabel,
                  paintBeside);
    }
    return WatchEnd::BallsOut;
}

}  // namespace display
