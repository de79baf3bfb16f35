#pragma once

#include <string>
#include <utility>
#include <vector>

#include "draw/surface.h"

struct SDL_Window;

namespace draw {

// The keys a viewer of the game presses, by what they ask for: Space, the
// right arrow, + (also = and the keypad's +), - (also the keypad's -), N,
// and Escape or Q.
// Up and Down (and the page keys) scroll what is shown beside the play
// field; Home and End scroll it sideways.
enum class Key {
    Pause,
    Step,
    Faster,
    Slower,
    Next,
    Quit,
    ScrollUp,
    ScrollDown,
    ScrollLeft,
    ScrollRight
};

// The keys as a viewer is told of them, in the order of Key; viewerKey in
// window.cpp maps the keyboard's keys to them.
struct KeyName {
    Key key;
    const char* keys;  // the keys that ask for it
    const char* does;  // what they do, short
};
constexpr KeyName KEY_NAMES[] = {
    {Key::Pause, "Space", "pause"},
    {Key::Step, "Right", "step"},
    {Key::Faster, "+", "faster"},
    {Key::Slower, "-", "slower"},
    {Key::Next, "N", "next course"},
    {Key::Quit, "Q Escape", "quit"},
    {Key::ScrollUp, "Up PageUp", "scroll up"},
    {Key::ScrollDown, "Down PageDown", "scroll down"},
    {Key::ScrollLeft, "Home", "scroll left"},
    {Key::ScrollRight, "End", "scroll right"},
};

// What the events taken at once asked for.
struct WindowInput {
    bool closeRequested = false;
    std::vector<Key> keys;  // in the order they were pressed
};

// The program's one window and the graphics platform behind it. Creating it
// brings up SDL (video and events), SDL_image (PNG) and SDL_ttf; destroying it
// or calling shutDown() takes them down again. Not copyable or movable: the
// surface view points into it.
class Window {
  public:
    // How a window takes its size: exactly as asked, with no special mode;
    // or resizable by the viewer and, where the screen is smaller, fitted to
    // its usable area (less the window's frame, where the platform tells it).
    enum class Fit { Exact, ScreenResizable };

    // Opens a window of width × height pixels (see Fit) and then sets its
    // caption. Throws DrawError with SDL's reason when the window or its
    // surface cannot be had.
    Window(const std::string& caption, int width, int height, Fit fit = Fit::Exact);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // The window's drawing surface; valid until shutDown().
    Surface& surface() { return surface_; }

    // Shows what has been painted on surface() since the last present().
    void present();

    // Takes every pending event and reports whether one of them asked the
    // program to quit or the window to close. When the window was resized,
    // surface() becomes the surface of the new size; other events are
    // dropped. Throws DrawError when the new surface cannot be had.
    bool closeRequested();
    // The same, and also the viewer's keys (key repeats included, other keys
    // dropped).
    WindowInput takeInput();

    // Closes the window and shuts the platform down; later calls do nothing.
    void shutDown();

    // Whether the window shows on a screen: false when SDL, finding no
    // display it could open, fell back to a driver that draws nowhere
    // (offscreen, dummy) without being asked for it in SDL_VIDEODRIVER.
    bool seen() const;
    // The video driver SDL brought up ("x11", "wayland", ...).
    std::string videoDriver() const;

  private:
    // Shrinks the window to the usable area of its screen, less its frame.
    void fitToScreen();
    // Points surface() at the window's current surface; false when SDL has none.
    bool takeSurface();

    SDL_Window* window_ = nullptr;
    Surface surface_;
    bool platformUp_ = false;
};

}  // namespace draw
