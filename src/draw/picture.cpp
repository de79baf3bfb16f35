#include "draw/picture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <memory>

#include "draw/draw_error.h"
#include "draw/sdl_error.h"
#include "files/regular_file.h"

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

std::uint32_t bigEndian32(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    }
    return value;
}

// A PNG starts with its signature and then its IHDR chunk, whose first eight
// bytes are the width and the height. Checked before decoding, since the
// decoder allocates the whole picture up front, whatever the file's size.
void checkPngHeader(const std::string& path, const std::string& bytes) {
    static const char SIGNATURE[] = "\x89PNG\r\n\x1a\n";
    if (bytes.size() < 24 || bytes.compare(0, 8, SIGNATURE, 8) != 0 ||
        bytes.compare(12, 4, "IHDR") != 0) {
        throw DrawError(path + ": cannot load picture: not a PNG file");
    }
    const std::uint64_t width = bigEndian32(bytes, 16);
    const std::uint64_t height = bigEndian32(bytes, 20);
    if (width * height > MAX_PICTURE_PIXELS) {
        throw DrawError(path + ": cannot load picture: it declares " + std::to_string(width) +
                        " x " + std::to_string(height) + " pixels, more than the " +
                        std::to_string(MAX_PICTURE_PIXELS) + " a picture may have");
    }
}

OwnedSurface readPicture(const std::string& path) {
    std::string bytes;
    try {
        bytes = files::readRegularFile(path, MAX_PICTURE_FILE_BYTES);
    } catch (const files::ReadError& error) {
        throw DrawError(path + ": cannot load picture: " + error.what());
    }
    checkPngHeader(path, bytes);
    SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (stream == nullptr) {
        return nullptr;
    }
    QuietStandardError quiet;
    OwnedSurface picture(IMG_LoadPNG_RW(stream));
    SDL_RWclose(stream);
    return picture;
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

void blitScaled(Surface& target, const Picture& picture, int x, int y, int width, int height) {
    if (width <= 0 || height <= 0 || picture.width() <= 0 || picture.height() <= 0) {
        return;
    }
    SDL_Rect at{x, y, width, height};
    const bool inside =
        x >= 0 && y >= 0 && x + width <= target.width() && y + height <= target.height();
    // The smooth stretch neither clips nor converts; SDL's own scaled copy does both.
    const bool smooth = inside && picture.raw()->format->format == target.raw()->format->format &&
                        picture.raw()->format->BytesPerPixel == 4;
    const int failed = smooth ? SDL_SoftStretchLinear(picture.raw(), nullptr, target.raw(), &at)
                              : SDL_BlitScaled(picture.raw(), nullptr, target.raw(), &at);
    if (failed != 0) {
        throw DrawError(sdlFailure("picture", "cannot copy scaled onto surface"));
    }
}

void savePng(const Surface& surface, const std::string& path) {
    if (IMG_SavePNG(surface.raw(), path.c_str()) != 0) {
        throw DrawError(sdlFailure(path, "cannot save picture"));
    }
}

}  // namespace draw
