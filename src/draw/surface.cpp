/*
 * Pairs an SDL surface with a flag that tells whether to free it. The size constructor and adopt
 * give owned surfaces, view a borrowed one; moves hand over pointer and flag together, and
 * release, shared by the destructor and move assignment, frees only what is owned. Painting is
 * passed on to free functions, while pixel reads the memory itself.
 */
#include "draw/surface.h"

#include <SDL.h>

#include <stdexcept>
#include <utility>

#include "draw/draw_error.h"
#include "draw/picture.h"
#include "draw/sdl_error.h"
#include "draw/shapes.h"

namespace draw {

Surface::Surface(int width, int height)
    : surface_(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888)),
      owned_(true) {
    if (surface_ == nullptr) {
        throw DrawError(
            sdlFailure("offscreen surface " + std::to_string(width) + "x" + std::to_string(height),
                       "cannot create"));
    }
}

Surface Surface::adopt(SDL_Surface* raw) {
    return Surface(raw, true);
}

Surface Surface::view(SDL_Surface* raw) {
    return Surface(raw, false);
}

// The source is left null and not owning, so its destructor frees nothing.
Surface::Surface(Surface&& other) noexcept
    : surface_(std::exchange(other.surface_, nullptr)),
      owned_(std::exchange(other.owned_, false)) {}

Surface& Surface::operator=(Surface&& other) noexcept {
    // Without this test a self-move would release the surface and leave the object empty.
    if (this != &other) {
        release();
        surface_ = std::exchange(other.surface_, nullptr);
        owned_ = std::exchange(other.owned_, false);
    }
    return *this;
}

Surface::~Surface() {
    release();
}

void Surface::release() {
    if (owned_ && surface_ != nullptr) {
        SDL_FreeSurface(surface_);
    }
    surface_ = nullptr;
    owned_ = false;
}

int Surface::width() const {
    return surface_ != nullptr ? surface_->w : 0;
}

int Surface::height() const {
    return surface_ != nullptr ? surface_->h : 0;
}

Color Surface::pixel(int x, int y) const {
    // An empty surface measures 0 × 0, so it throws here for any coordinate, before surface_ is
    // dereferenced.
    if (x < 0 || y < 0 || x >= width() || y >= height()) {
        throw std::out_of_range("pixel (" + std::to_string(x) + ", " + std::to_string(y) +
                                ") outside a " + std::to_string(width()) + "x" +
                                std::to_string(height()) + " surface");
    }
    const bool mustLock = SDL_MUSTLOCK(surface_);
    if (mustLock) {
        SDL_LockSurface(surface_);
    }
    const int bytes = surface_->format->BytesPerPixel;
    // Rows lie pitch bytes apart, which can be more than width × bytes. With 4 bytes per pixel and
    // a pitch of 400, (3, 2) is at byte 2 × 400 + 3 × 4 = 812.
    const auto* at = static_cast<const Uint8*>(surface_->pixels) + y * surface_->pitch + x * bytes;
    Uint32 value = 0;
    switch (bytes) {
        case 1:
            value = *at;
            break;
        case 2:
            value = *reinterpret_cast<const Uint16*>(at);
            break;
        case 3:
            // Put together by hand in the machine's byte order: on a little-endian one the bytes
            // 0x10, 0x20, 0x30 give 0x302010.
            value = SDL_BYTEORDER == SDL_BIG_ENDIAN ? (at[0] << 16) | (at[1] << 8) | at[2]
                                                    : at[0] | (at[1] << 8) | (at[2] << 16);
            break;
        default:
            value = *reinterpret_cast<const Uint32*>(at);
            break;
    }
    if (mustLock) {
        SDL_UnlockSurface(surface_);
    }
    Color color;
    SDL_GetRGB(value, surface_->format, &color.r, &color.g, &color.b);
    return color;
}

void Surface::fillRect(int left, int top, int width, int height, Color color) {
    filledRect(*this, left, top, width, height, color);
}

void Surface::fillCircle(double centreX, double centreY, int radius, Color color) {
    filledCircle(*this, centreX, centreY, radius, color);
}

void Surface::drawPicture(const PictureHandle& picture, int x, int y) {
    blit(*this, picture.picture(), x, y);
}

}  // namespace draw
