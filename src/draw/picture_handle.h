#pragma once

#include <memory>
#include <string>
#include <utility>

#include "draw/color.h"

namespace draw {

class Surface;

// A picture the drawing layer has loaded, shared and never changed. The play
// field holds one and hands it back to a Canvas to draw; what the picture is
// made of stays in the drawing layer. Holding, copying and dropping a handle
// call nothing of that layer (the picture's deleter travels with it), so the
// play field's library links no drawing library.
class PictureHandle {
  public:
    PictureHandle() = default;
    explicit PictureHandle(std::shared_ptr<const Surface> picture) : picture_(std::move(picture)) {}

    // The picture, for the drawing layer that copies it onto a surface.
    const Surface& picture() const { return *picture_; }

    // Its size and the colour at (x, y), for tests and tools. Defined in the
    // drawing layer.
    int width() const;
    int height() const;
    Color pixel(int x, int y) const;

  private:
    std::shared_ptr<const Surface> picture_;
};

// loadPicture (draw/picture.h) as a handle: reads a PNG file and scales it to
// width × height pixels; throws DrawError naming `path` when it cannot.
// Defined in the drawing layer.
PictureHandle loadPictureHandle(const std::string& path, int width, int height);

}  // namespace draw
