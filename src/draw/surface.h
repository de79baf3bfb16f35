#pragma once

#include <string>

#include "draw/canvas.h"
#include "draw/color.h"

struct SDL_Surface;

namespace draw {

// A picture in memory that can be painted on: either one this object owns
// (offscreen surfaces, loaded pictures, rendered text) or a borrowed view of
// the window's surface, which SDL owns. Move-only. It is the canvas the
// play field draws on.
class Surface : public Canvas {
  public:
    // An empty surface (0 × 0) with nothing behind it.
    Surface() = default;
    // An offscreen surface of width × height pixels in 32-bit RGB, filled black.
    // This is the pixel format SDL's window surfaces use on desktop and dummy
    // drivers alike, so copying between the two needs no conversion.
    Surface(int width, int height);

    // Takes ownership of `raw`, which must not be null.
    static Surface adopt(SDL_Surface* raw);
    // Borrows `raw` (the window's surface); the owner frees it.
    static Surface view(SDL_Surface* raw);

    Surface(Surface&& other) noexcept;
    Surface& operator=(Surface&& other) noexcept;
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;
    ~Surface();

    int width() const;
    int height() const;
    // The colour at (x, y); throws std::out_of_range outside the surface.
    // Meant for tests and tools, not for per-frame code.
    Color pixel(int x, int y) const;

    SDL_Surface* raw() const { return surface_; }

    // The canvas, painted by filledRect, filledCircle and blit.
    void fillRect(int left, int top, int width, int height, Color color) override;
    void fillCircle(double centreX, double centreY, int radius, Color color) override;
    void drawPicture(const PictureHandle& picture, int x, int y) override;

  private:
    Surface(SDL_Surface* raw, bool owned) : surface_(raw), owned_(owned) {}
    void release();

    SDL_Surface* surface_ = nullptr;
    bool owned_ = false;
};

// A surface that is copied onto others rather than painted on.
using Picture = Surface;

}  // namespace draw
