#pragma once

#include "draw/color.h"
#include "draw/picture_handle.h"

namespace draw {

// What the play field draws itself on. The objects of the world know only
// this interface, so the game's library links no drawing library; the SDL
// layer implements it (draw::Surface), and a program hands the world its
// surface. This header is headless: nothing here includes SDL.
class Canvas {
  public:
    // Paints columns left .. left + width − 1 and rows top .. top + height − 1,
    // clipped to the canvas.
    virtual void fillRect(int left, int top, int width, int height, Color color) = 0;
    // Paints the disc of `radius` around the pixel nearest to the centre,
    // clipped to the canvas.
    virtual void fillCircle(double centreX, double centreY, int radius, Color color) = 0;
    // Copies a picture loaded by the drawing layer with its top-left corner
    // at (x, y), clipped to the canvas.
    virtual void drawPicture(const PictureHandle& picture, int x, int y) = 0;

  protected:
    Canvas() = default;
    Canvas(const Canvas&) = default;
    Canvas& operator=(const Canvas&) = default;
    // Not deleted through this interface.
    ~Canvas() = default;
};

}  // namespace draw
