#pragma once

namespace lab {

// Where a view drawn at its own size (the watch window's whole content)
// lands in a window of another size. The view is shrunk to fit a smaller
// window as far as its shape allows, and centred (a larger window shows it
// at its own size, sharp, in the middle); it is never shrunk below
// `leastScale`, where its text stops being readable: a smaller window then
// shows the part of the view that the viewer has moved to, and says so.
struct ViewFit {
    double scale = 1.0;
    int left = 0;  // the scaled view's top-left corner in the window (negative: cut off)
    int top = 0;
    int width = 0;  // the scaled view's size
    int height = 0;
    bool clipped = false;  // part of the view is outside the window
};

// `panRight` and `panDown`: how far (in window pixels) the viewer has moved
// a clipped view; kept within its bounds.
ViewFit fitView(int viewWidth, int viewHeight, int windowWidth, int windowHeight, double leastScale,
                int panRight = 0, int panDown = 0);

}  // namespace lab
