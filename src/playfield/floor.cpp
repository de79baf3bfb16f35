/*
 * Finds the floor's picture and scrolls two copies of it side by side, so that the second fills
 * the gap the first leaves on its way left.
 */
#include "playfield/floor.h"

#include <cstdlib>

#include "playfield/constants.h"

namespace playfield {

std::string floorPicturePath() {
    return FLOOR_PICTURE_FILE;
}

std::string floorPicturePathOrBesideProgram(const std::filesystem::path& programFolder) {
    const std::string inWorkingDirectory = floorPicturePath();
    if (std::filesystem::exists(inWorkingDirectory)) {
        return inWorkingDirectory;
    }
    return (programFolder / FLOOR_PICTURE_FILE).string();
}

Floor::Floor(const std::string& picturePath, PictureLoader load)
    : height(FLOOR_BAND_HEIGHT),
      image(load(picturePath, WINDOW_WIDTH, height)),
      x(0),
      velocity(OBSTACLE_VELOCITY) {}

void Floor::draw(draw::Canvas& window) const {
    const int top = GAME_HEIGHT - height;
    window.drawPicture(image, x, top);
    window.drawPicture(image, WINDOW_WIDTH + x, top);
}

void Floor::update() {
    x -= velocity;
    // At 2 px a frame x reaches -1000 on the 500th update; the second copy is then at 0, so the
    // reset causes no jump.
    if (std::abs(x) >= WINDOW_WIDTH) {
        x = 0;
    }
}

}  // namespace playfield
