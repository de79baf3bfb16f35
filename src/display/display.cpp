/*
 * All constructors end in one that opens the window, then the font; the offscreen surface waits
 * for the first placer.
 */
#include "display/display.h"

#include <utility>

#include "playfield/constants.h"

namespace display {

namespace {

constexpr const char* CAPTION = "Zindle";
constexpr const char* FONT_FAMILY = "Comic Sans MS";
constexpr int FONT_SIZE = 30;

}  // namespace

Display::Display() : Display(playfield::WINDOW_WIDTH) {}

Display::Display(int width, bool fitsScreen)
    : Display(width, playfield::WINDOW_HEIGHT, fitsScreen) {}

Display::Display(int width, int height, bool fitsScreen)
    : window_(CAPTION, width, height,
              fitsScreen ? draw::Window::Fit::ScreenResizable : draw::Window::Fit::Exact),
      font_(draw::Font::openFamily(FONT_FAMILY, FONT_SIZE)) {}

void Display::placePlayField(PlayFieldPlacer placer) {
    placer_ = std::move(placer);
    // Clearing or replacing the placer keeps the surface already made.
    if (placer_ && !playField_) {
        playField_.emplace(playfield::WINDOW_WIDTH, playfield::WINDOW_HEIGHT);
    }
}

void Display::shutDown() {
    // Surface and font go before the window; moving the font into a local closes it here, not at
    // destruction.
    playField_.reset();
    { draw::Font closing = std::move(font_); }
    window_.shutDown();
}

}  // namespace display
