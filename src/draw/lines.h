#pragma once

#include "draw/color.h"
#include "draw/surface.h"

namespace draw {

// Paints a straight line from (x0, y0) to (x1, y1), both ends included,
// `width` pixels thick across its main direction: each column of a line
// that runs more across than down (each row of a steeper one) gets a span
// of `width` pixels centred on the line. Clipped to the surface; a width
// below 1 paints nothing.
void line(Surface& target, int x0, int y0, int x1, int y1, int width, Color color);

}  // namespace draw
