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
    // Opens a window of width × height pixels with no special mode and then
    // sets its caption. Throws DrawError with SDL's reason when the window or
    // its surface cannot be had.
    Window(const std::string& caption, int width, int height);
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

    // Lets the viewer resize the window; surface() follows the new size
    // (see takeInput).
    void allowResizing();
    // The width and height of the part of the window's screen that windows
    // may take (without the desktop's panels); 0 × 0 when SDL cannot tell.
    std::pair<int, int> usableScreenSize() const;
    // Gives the window width × height pixels, and surface() that size.
    // Throws DrawError when the new surface cannot be had.
    void resize(int width, int height);

    // Closes the window and shuts the platform down; later calls do nothing.
    void shutDown();

    // Whether the window shows on a screen: false when SDL, finding no
    // display it could open, fell back to a driver that draws nowhere
    // (offscreen, dummy) without being asked for it in SDL_VIDEODRIVER.
    bool seen() const;
    // The video driver SDL brought up ("x11", "wayland", ...).
    std::string videoDriver() const;

  private:
    // Points surface() at the window's current surface; false when SDL has none.
    bool takeSurface();

    SDL_Window* window_ = nullptr;
    Surface surface_;
    bool platformUp_ = false;
};

}  // namespace draw
