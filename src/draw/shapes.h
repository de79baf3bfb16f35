#pragma once

#include "draw/color.h"
#include "draw/surface.h"

namespace draw {

// Paints the whole surface.
void fill(Surface& target, Color color);

// Paints columns left .. left + width − 1 and rows top .. top + height − 1.
// Whatever lies outside the surface is clipped; an empty or negative size
// paints nothing.
void filledRect(Surface& target, int left, int top, int width, int height, Color color);

// Paints a disc. The centre is placed on the nearest pixel, halves rounding
// up (a centre row of 250.5 lands on row 251, 250.4 on row 250). The disc is
// every pixel whose offset (dx, dy) from that centre pixel has
// dx² + dy² ≤ radius²: a radius-10 disc spans 21 columns and 21 rows, with a
// single pixel at the top, bottom, left and right extremes. Clipped like
// filledRect; a negative radius paints nothing.
void filledCircle(Surface& target, double centreX, double centreY, int radius, Color color);

// The pixel on which filledCircle places a centre coordinate.
int nearestPixel(double coordinate);

}  // namespace draw
