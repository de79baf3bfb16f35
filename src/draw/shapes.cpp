#include "draw/shapes.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace draw {

namespace {

Uint32 mapped(const Surface& target, Color color) {
    return SDL_MapRGB(target.raw()->format, color.r, color.g, color.b);
}

// Holds the surface's pixels locked (where SDL needs it) while spans are
// written straight into memory.
class PixelAccess {
  public:
    explicit PixelAccess(SDL_Surface* surface)
        : surface_(surface), locked_(SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) == 0) {}
    ~PixelAccess() {
        if (locked_) {
            SDL_UnlockSurface(surface_);
        }
    }
    PixelAccess(const PixelAccess&) = delete;
    PixelAccess& operator=(const PixelAccess&) = delete;

  private:
    SDL_Surface* surface_;
    bool locked_;
};

// Columns first .. last of one row, already clipped to the surface. Writes
// 32-bit pixels directly, which is what every ball costs per row; other
// depths go through SDL.
void fillSpan(SDL_Surface* surface, int first, int last, int row, Uint32 value) {
    if (surface->format->BytesPerPixel == 4) {
        auto* line =
            reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) + row * surface->pitch);
        std::fill(line + first, line + last + 1, value);
    } else {
        SDL_Rect span{first, row, last - first + 1, 1};
        SDL_FillRect(surface, &span, value);
    }
}

// `rect` clipped to the surface's clip rectangle, as SDL_FillRect clips it.
// SDL fills 32-bit surfaces with non-temporal stores, which send every row
// past the caches to memory, and a frame is drawn over and presented right
// after its fill. The frame's black fill, a block of whole rows with four
// equal bytes per pixel, is one memset: the C library writes such a block
// without first reading the lines it overwrites. Other 32-bit fills are
// plain stores row by row, which leave the rows in the cache; other depths
// go through SDL.
void fillRect(SDL_Surface* surface, const SDL_Rect& rect, Uint32 value) {
    SDL_Rect clipped;
    if (SDL_IntersectRect(&rect, &surface->clip_rect, &clipped) == SDL_FALSE) {
        return;
    }
    if (surface->format->BytesPerPixel != 4) {
        SDL_FillRect(surface, &clipped, value);
        return;
    }
    PixelAccess access(surface);
    const bool wholeRows = clipped.x == 0 && clipped.w == surface->w &&
                           surface->pitch == surface->w * static_cast<int>(sizeof(Uint32));
    const bool sameBytes = value == (value & 0xffU) * 0x01010101U;
    if (wholeRows && sameBytes) {
        std::memset(static_cast<Uint8*>(surface->pixels) + clipped.y * surface->pitch,
                    static_cast<int>(value & 0xffU),
                    static_cast<std::size_t>(clipped.h) * static_cast<std::size_t>(surface->pitch));
        return;
    }
    for (int row = clipped.y; row < clipped.y + clipped.h; ++row) {
        fillSpan(surface, clipped.x, clipped.x + clipped.w - 1, row, value);
    }
}

// Half the width of each row of a disc, by distance from the centre row.
// Every ball has the same radius, so the square roots are taken once.
const std::vector<int>& halfWidths(int radius) {
    thread_local std::vector<int> halves;
    thread_local int forRadius = -1;
    if (radius != forRadius) {
        halves.resize(radius + 1);
        for (int dy = 0; dy <= radius; ++dy) {
            // Exact for these small whole numbers: sqrt is correctly rounded.
            halves[dy] =
                static_cast<int>(std::sqrt(static_cast<double>(radius * radius - dy * dy)));
        }
        forRadius = radius;
    }
    return halves;
}

}  // namespace

int nearestPixel(double coordinate) {
    return static_cast<int>(std::floor(coordinate + 0.5));
}

void fill(Surface& target, Color color) {
    fillRect(target.raw(), target.raw()->clip_rect, mapped(target, color));
}

void filledRect(Surface& target, int left, int top, int width, int height, Color color) {
    if (width <= 0 || height <= 0) {
        return;
    }
    fillRect(target.raw(), SDL_Rect{left, top, width, height}, mapped(target, color));
}

void filledCircle(Surface& target, double centreX, double centreY, int radius, Color color) {
    if (radius < 0) {
        return;
    }
    SDL_Surface* surface = target.raw();
    const int cx = nearestPixel(centreX);
    const int cy = nearestPixel(centreY);
    const int firstRow = std::max(cy - radius, 0);
    const int lastRow = std::min(cy + radius, surface->h - 1);
    if (firstRow > lastRow || cx + radius < 0 || cx - radius >= surface->w) {
        return;
    }
    const Uint32 value = mapped(target, color);
    PixelAccess access(surface);
    const std::vector<int>& halves = halfWidths(radius);
    for (int row = firstRow; row <= lastRow; ++row) {
        const int half = halves[std::abs(row - cy)];
        const int first = std::max(cx - half, 0);
        const int last = std::min(cx + half, surface->w - 1);
        if (first <= last) {
            fillSpan(surface, first, last, row, value);
        }
    }
}

}  // namespace draw
