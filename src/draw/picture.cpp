#include "draw/picture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <memory>

#include "draw/draw_error.h"
#include "draw/sdl_error.h"

namespace draw {

namespace {

struct FreeSurface {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using OwnedSurface = std::unique_ptr<SDL_Surface, FreeSurface>;

const Uint32* rowOf(const SDL_Surface* surface, int y) {
    return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) +
                                           y * surface->pitch);
}

// The PNG decoder under SDL_image prints its own diagnostics to standard error
// before SDL reports the failure; the caller's one-line error says it all, so
// those lines are held back while a picture is read.
class QuietStandardError {
  public:
    QuietStandardError() : saved_(dup(STDERR_FILENO)) {
        const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ >= 0 && null >= 0) {
            dup2(null, STDERR_FILENO);
        }
        if (null >= 0) {
            close(null);
        }
    }
    ~QuietStandardError() {
        if (saved_ >= 0) {
            dup2(saved_, STDERR_FILENO);
            close(saved_);
        }
    }
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;

  private:
    int saved_;
};

OwnedSurface readPicture(const std::string& path) {
    QuietStandardError quiet;
    return OwnedSurface(IMG_Load(path.c_str()));
}

}  // namespace

Picture loadPicture(const std::string& path, int width, int height) {
    if (width <= 0 || height <= 0) {
        throw DrawError(path + ": cannot scale picture to " + std::to_string(width) + "x" +
                        std::to_string(height));
    }
    OwnedSurface loaded = readPicture(path);
    if (!loaded) {
        throw DrawError(sdlFailure(path, "cannot load picture"));
    }
    // One known layout makes the scaling loop independent of the file's format.
    OwnedSurface source(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGB888, 0));
    if (!source) {
        throw DrawError(sdlFailure(path, "cannot convert picture"));
    }
    if (source->w <= 0 || source->h <= 0) {
        throw DrawError(path + ": picture is empty");
    }

    Picture scaled(width, height);
    SDL_Surface* target = scaled.raw();
    for (int y = 0; y < height; ++y) {
        const int sourceY = static_cast<int>(std::int64_t{y} * source->h / height);
        const Uint32* from = rowOf(source.get(), sourceY);
        auto* to = const_cast<Uint32*>(rowOf(target, y));
        for (int x = 0; x < width; ++x) {
            to[x] = from[std::int64_t{x} * source->w / width];
        }
    }
    return scaled;
}

void blit(Surface& target, const Picture& picture, int x, int y) {
    // SDL_BlitSurface clips and overwrites the rectangle, so it gets a copy.
    SDL_Rect at{x, y, 0, 0};
    if (SDL_BlitSurface(picture.raw(), nullptr, target.raw(), &at) != 0) {
        throw DrawError(sdlFailure("picture", "cannot copy onto surface"));
    }
}

void savePng(const Surface& surface, const std::string& path) {
    if (IMG_SavePNG(surface.raw(), path.c_str()) != 0) {
        throw DrawError(sdlFailure(path, "cannot save picture"));
    }
}

}  // namespace draw
