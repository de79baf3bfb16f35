#pragma once

#include <functional>
#include <string>

#include "display/display.h"
#include "draw/frame_limiter.h"
#include "draw/surface.h"
#include "game/generation_world.h"
#include "playfield/floor.h"

namespace display {

// How watching one course ended.
enum class WatchEnd {
    BallsOut,    // the last ball is out
    Quit,        // the window was closed, or the viewer pressed Escape or Q
    NextCourse,  // the viewer pressed N
};

// The window's frame loop, for the training run and for a replay alike.
// Every frame: wait for its turn on the beat (watch_loop.cpp's FRAMES_PER_SECOND), take
// the window's events, play the world one frame, scroll the floor, paint the
// frame from scratch (black, pipes, balls, floor, the two status lines) and
// present it.
//
// A viewer's loop also obeys the keys and paints what it is given beside
// the play field, after the play field and before the frame is presented:
// Space pauses and resumes; the right arrow plays one frame while paused;
// + and - step through the speeds 1x, 2x, 4x and as fast as possible; N
// ends the course; Escape or Q quits; the arrows up and down, the page keys,
// Home and End scroll what is beside the play field. While paused, each new course still
// shows its first frame, so that N and the end of a course are seen.
class WatchLoop {
  public:
    // Paints on the whole window, the play field already drawn.
    using Beside = std::function<void(draw::Surface& window, const game::GenerationWorld& world,
                                      const WatchLoop& loop)>;

    // The training run's loop: no keys, nothing beside the play field.
    explicit WatchLoop(Display& display);
    // A viewer's loop; `beside` may be empty.
    WatchLoop(Display& display, Beside beside);

    // Plays `world` with `floor` until one of the ends above. The first
    // status line reads `counterLabel` followed by `counter`.
    WatchEnd watch(game::GenerationWorld& world, playfield::Floor& floor, int counter,
                   const char* counterLabel);

    bool paused() const { return paused_; }
    // "1x", "2x", "4x" or "as fast as possible".
    std::string speedName() const;
    // The steps the viewer has scrolled what is beside the play field, down
    // and to the right, counted since the loop began (negative: up, left);
    // what is beside keeps its own bounds.
    int scrollDown() const { return scrollDown_; }
    int scrollRight() const { return scrollRight_; }

  private:
    // What the keys of one frame ask for.
    struct Requests {
        bool step = false;
        bool redraw = false;  // the pace changed
        bool end = false;
        WatchEnd ending = WatchEnd::Quit;
    };
    Requests obey(const draw::WindowInput& input);
    void setSpeed(int speed);

    Display& display_;
    bool takesKeys_;
    Beside beside_;
    bool paused_ = false;
    int speed_ = 0;  // index into the speeds
    int scrollDown_ = 0;
    int scrollRight_ = 0;
    draw::FrameLimiter pace_;
    // Paces the polling for keys while paused, whatever the speed.
    draw::FrameLimiter idle_;
};

}  // namespace display
