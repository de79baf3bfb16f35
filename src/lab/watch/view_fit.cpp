/*
 * Works out the scale, size and corner at which a view is placed in a window. The scale is settled
 * first, since the size, the clipping and the room for panning all follow from it.
 */
#include "lab/watch/view_fit.h"

#include <algorithm>
#include <cmath>

namespace lab {

ViewFit fitView(int viewWidth, int viewHeight, int windowWidth, int windowHeight, double leastScale,
                int panRight, int panDown) {
    ViewFit fit;
    if (viewWidth <= 0 || viewHeight <= 0 || windowWidth <= 0 || windowHeight <= 0) {
        fit.clipped = true;
        return fit;
    }
    const double fills = std::min(static_cast<double>(windowWidth) / viewWidth,
                                  static_cast<double>(windowHeight) / viewHeight);
    // The lower limit wins over fitting: a 1000 by 800 view in a 500 by 600 window would fit at
    // 0.5, but with a limit of 0.6 it becomes 600 by 480 and is clipped.
    fit.scale = std::max(std::min(fills, 1.0), leastScale);
    fit.width = static_cast<int>(std::lround(viewWidth * fit.scale));
    fit.height = static_cast<int>(std::lround(viewHeight * fit.scale));
    // Rounding may leave the view a pixel larger than the window it fills.
    if (fit.scale == fills) {
        fit.width = std::min(fit.width, windowWidth);
        fit.height = std::min(fit.height, windowHeight);
    }
    fit.clipped = fit.width > windowWidth || fit.height > windowHeight;
    const int spareX = windowWidth - fit.width;
    const int spareY = windowHeight - fit.height;
    // A clipped side moves left by the pan, at most by what overhangs: 100 pixels for a width of
    // 600 in 500.
    fit.left = spareX >= 0 ? spareX / 2 : -std::clamp(panRight, 0, -spareX);
    fit.top = spareY >= 0 ? spareY / 2 : -std::clamp(panDown, 0, -spareY);
    return fit;
}

}  // namespace lab
