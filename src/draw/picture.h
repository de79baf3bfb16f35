#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "draw/surface.h"

namespace draw {

// The largest PNG file, and the most pixels it may declare, that
// loadPicture reads: 64 MiB, and 4096 × 4096 pixels (64 MiB decoded).
constexpr std::size_t MAX_PICTURE_FILE_BYTES = 64 * 1024 * 1024;
constexpr std::uint64_t MAX_PICTURE_PIXELS = 4096 * 4096;

// Reads a PNG file and scales it to exactly width × height pixels, whatever
// its own size: each result pixel takes the colour of the one source pixel
// that covers its top-left corner (no smoothing, proportions not kept). The
// result is 32-bit RGB; an alpha channel is dropped, so transparent pixels
// are later copied as their colour, without blending. Throws DrawError
// naming `path` when the file is missing, not a regular file, larger than the
// limits above or not a PNG picture; the size is checked in the PNG header
// before anything is decoded.
Picture loadPicture(const std::string& path, int width, int height);

// Copies `picture` onto `target` with its top-left corner at (x, y), clipped
// to the target. Pixels that the picture marks as not painted (the background
// of rendered text) leave the target unchanged.
void blit(Surface& target, const Picture& picture, int x, int y);

// Copies `picture` onto `target` stretched or shrunk to width × height
// pixels with its top-left corner at (x, y), clipped to the target: smoothed
// (bilinear) where both are of the window's pixel format, nearest pixel
// otherwise. An empty size copies nothing.
void blitScaled(Surface& target, const Picture& picture, int x, int y, int width, int height);

// Writes `surface` as a PNG file; throws DrawError naming `path` on failure.
// For fixtures and screenshots.
void savePng(const Surface& surface, const std::string& path);

}  // namespace draw
