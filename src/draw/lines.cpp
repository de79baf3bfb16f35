#include "draw/lines.h"

#include <cmath>
#include <cstdlib>

#include "draw/shapes.h"

namespace draw {

void line(Surface& target, int x0, int y0, int x1, int y1, int width, Color color) {
    if (width < 1) {
        return;
    }
    const int dx = x1 - x0;
    const int dy = y1 - y0;
    const bool flat = std::abs(dx) >= std::abs(dy);
    const int steps = flat ? std::abs(dx) : std::abs(dy);
    // Spans of one pixel along the main direction, each centred on the line
    // across it; filledRect clips them.
    const int before = (width - 1) / 2;
    for (int i = 0; i <= steps; ++i) {
        const double t = steps == 0 ? 0.0 : static_cast<double>(i) / steps;
        const int x = flat ? x0 + (dx < 0 ? -i : i) : nearestPixel(x0 + t * dx);
        const int y = flat ? nearestPixel(y0 + t * dy) : y0 + (dy < 0 ? -i : i);
        if (flat) {
            filledRect(target, x, y - before, 1, width, color);
        } else {
            filledRect(target, x - before, y, width, 1, color);
        }
    }
}

}  // namespace draw
