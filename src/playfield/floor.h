#pragma once

#include <string>

#include "draw/canvas.h"
#include "draw/surface.h"

// The ground strip in the floor band: a picture as wide as the window,
// drawn twice side by side and scrolled left in an endless loop.
class Floor {
  public:
    // Reads and scales the picture anew; throws draw::DrawError naming the
    // file when it is missing or not a picture. The program always uses the
    // bare name, so the picture comes from the working directory.
    explicit Floor(const std::string& picturePath = "floor.png");

    // Both copies of the strip, top edge on the first row of the floor band.
    void draw(draw::Canvas& window) const;
    // One frame's move; the strip wraps after a full window width.
    void update();

    // Fields in the order the constructor sets them.
    int height;           // px, of the strip
    draw::Picture image;  // WINDOW_WIDTH × height
    int x;                // px, left edge of the first copy, -998 .. 0
    int velocity;         // px/frame, leftwards
};
