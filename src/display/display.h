#pragma once

#include <functional>
#include <optional>

#include "draw/font.h"
#include "draw/surface.h"
#include "draw/window.h"

namespace display {

// Where the play field stands in the window, in window pixels: its whole
// picture is drawn shrunk or stretched to this rectangle.
struct PlayFieldPlace {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};
// Places the play field in a window of the given size.
using PlayFieldPlacer = std::function<PlayFieldPlace(int windowWidth, int windowHeight)>;

// What start-up leaves for the whole process: the window, captioned "Zindle"
// and sized WINDOW_WIDTH × WINDOW_HEIGHT (wider for a viewer that shows more
// beside the play field), and the font of the status lines.
class Display {
  public:
    // Brings up the platform and opens the window, then looks up the font.
    // Throws draw::DrawError naming the window or the font family.
    Display();
    // A viewer's window of that width (and height); `fitsScreen`: resizable,
    // and fitted to a smaller screen (draw::Window::Fit::ScreenResizable).
    explicit Display(int width, bool fitsScreen = false);
    Display(int width, int height, bool fitsScreen);

    draw::Surface& window() { return window_.surface(); }
    const draw::Font& font() const { return font_; }

    // Shows the composed frame.
    void present() { window_.present(); }
    // Takes all pending events; true when the window was asked to close.
    bool closeRequested() { return window_.closeRequested(); }
    // Takes all pending events: a close request and the viewer's keys.
    draw::WindowInput takeInput() { return window_.takeInput(); }
    // Whether the window shows on a screen (see draw::Window::seen).
    bool seen() const { return window_.seen(); }
    std::string videoDriver() const { return window_.videoDriver(); }
    // From now on every frame's play field is composed offscreen at its own
    // size and drawn where `placer` puts it; the rest of the window is black
    // for what is painted beside it. Without a placer (the window program)
    // the play field is composed on the window itself.
    void placePlayField(PlayFieldPlacer placer);
    const PlayFieldPlacer& playFieldPlacer() const { return placer_; }
    // The offscreen play field; valid once a placer is set.
    draw::Surface& playField() { return *playField_; }

    // Closes the font and the window and shuts the platform down at once, as
    // a close request asks; destroying the display does the same, and after
    // this does nothing more.
    void shutDown();

  private:
    // Declared before the font so that the font closes first.
    draw::Window window_;
    draw::Font font_;
    PlayFieldPlacer placer_;
    std::optional<draw::Surface> playField_;
};

}  // namespace display
