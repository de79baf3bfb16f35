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

Display::Display(int width) : Display(width, playfield::WINDOW_HEIGHT) {}

Display::Display(int width, int height)
    : window_(CAPTION, width, height), font_(draw::Font::openFamily(FONT_FAMILY, FONT_SIZE)) {}

void Display::shutDown() {
    { draw::Font closing = std::move(font_); }
    window_.shutDown();
}

}  // namespace display
