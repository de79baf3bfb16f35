#pragma once

#include <filesystem>
#include <string>

#include "draw/canvas.h"
#include "draw/picture_handle.h"

namespace playfield {

// The file the floor's picture is read from.
constexpr const char* FLOOR_PICTURE_FILE = "floor.png";

// Where the window reads the floor's picture: the bare file name, and so
// the working directory, the one place a user is told to put it.
std::string floorPicturePath();
// Where zindle-lab's player reads it: floorPicturePath() when the working
// directory holds the file; otherwise the copy the build places in
// `programFolder`, beside the programs, since the player is started from a
// run's folder, which holds no picture. The window never falls back so.
std::string floorPicturePathOrBesideProgram(const std::filesystem::path& programFolder);

// Reads a picture file scaled to width × height pixels.
using PictureLoader = draw::PictureHandle (*)(const std::string& path, int width, int height);

// The ground strip in the floor band: a picture as wide as the window,
// drawn twice side by side and scrolled left in an endless loop.
class Floor {
  public:
    // Reads and scales the picture anew through `load`; the drawing layer's
    // loader throws draw::DrawError naming the file when it is missing or not
    // a picture. The default loader is named here and so called from the
    // code that builds the floor, which links the drawing layer; the play
    // field's own library links none.
    explicit Floor(const std::string& picturePath = floorPicturePath(),
                   PictureLoader load = draw::loadPictureHandle);

    // Both copies of the strip, top edge on the first row of the floor band.
    void draw(draw::Canvas& window) const;
    // One frame's move; the strip wraps after a full window width.
    void update();

    // Fields in the order the constructor sets them.
    int height;                 // px, of the strip
    draw::PictureHandle image;  // WINDOW_WIDTH × height
    int x;                      // px, left edge of the first copy, -998 .. 0
    int velocity;               // px/frame, leftwards
};

}  // namespace playfield
