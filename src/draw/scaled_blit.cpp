/*
 * Stretches one surface onto a rectangle of another through one of two SDL calls, and turns a
 * failure of either into a DrawError with SDL's reason.
 */
#include "draw/scaled_blit.h"

#include <SDL.h>

#include "draw/draw_error.h"
#include "draw/sdl_error.h"

namespace draw {

void blitScaled(Surface& target, const Surface& source, int x, int y, int width, int height) {
    if (width <= 0 || height <= 0 || source.width() <= 0 || source.height() <= 0) {
        return;
    }
    SDL_Rect to{x, y, width, height};
    // SDL_SoftStretchLinear takes only a rectangle within the target: x 90 with width 20 on 100
    // columns ends at 110, so it goes to SDL_BlitScaled.
    const bool inside =
        x >= 0 && y >= 0 && x + width <= target.width() && y + height <= target.height();
    const bool sameFormat = source.raw()->format->format == target.raw()->format->format &&
                            source.raw()->format->BytesPerPixel == 4;
    if (inside && sameFormat) {
        if (SDL_SoftStretchLinear(source.raw(), nullptr, target.raw(), &to) != 0) {
            throw DrawError(sdlFailure("picture", "cannot scale"));
        }
        return;
    }
    if (SDL_BlitScaled(source.raw(), nullptr, target.raw(), &to) != 0) {
        throw DrawError(sdlFailure("picture", "cannot scale"));
    }
}

}  // namespace draw
