#pragma once

#include "draw/font.h"
#include "draw/surface.h"
#include "draw/window.h"

namespace display {

// What start-up leaves for the whole process: the window, captioned "Zindle"
// and sized WINDOW_WIDTH × WINDOW_HEIGHT (wider for a viewer that shows more
// beside the play field), and the font of the status lines.
class Display {
  public:
    // Brings up the platform and opens the window, then looks up the font.
    // Throws draw::DrawError naming the window or the font family.
    Display();
    explicit Display(int width);
    Display(int width, int height);

    draw::Surface& window() { return window_.surface(); }
    const draw::Font& font() const { return font_; }

    // The window itself, for a viewer that sizes it or lets it be resized.
    draw::Window& platformWindow() { return window_; }

    // Shows the composed frame.
    void present() { window_.present(); }
    // Takes all pending events; true when the window was asked to close.
    bool closeRequested() { return window_.closeRequested(); }
    // Takes all pending events: a close request and the viewer's keys.
    draw::WindowInput takeInput() { return window_.takeInput(); }
    // Whether the window shows on a screen (see draw::Window::seen).
    bool seen() const { return window_.seen(); }
    std::string videoDriver() const { return window_.videoDriver(); }
    // Closes the font and the window and shuts the platform down at once, as
    // a close request asks; destroying the display does the same, and after
    // this does nothing more.
    void shutDown();

  private:
    // Declared before the font so that the font closes first.
    draw::Window window_;
    draw::Font font_;
};

}  // namespace display
