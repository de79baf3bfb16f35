#pragma once

#include "draw/surface.h"

namespace draw {

// Copies the whole of `source` onto the rectangle of `target` at (x, y),
// width × height pixels, stretched or shrunk to fill it. Colours are
// interpolated (bilinear) when both surfaces have the same 32-bit format and
// the rectangle lies inside `target`, so that shrunk text stays readable;
// otherwise the nearest pixel is taken, clipped to `target`. An empty
// rectangle or source paints nothing.
void blitScaled(Surface& target, const Surface& source, int x, int y, int width, int height);

}  // namespace draw
