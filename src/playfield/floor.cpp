#include "playfield/floor.h"

#include <cstdlib>

#include "draw/picture.h"
#include "playfield/constants.h"

Floor::Floor(const std::string& picturePath)
    : height(20), image(draw::loadPicture(picturePath, WINDOW_WIDTH, height)), x(0), velocity(2) {}

void Floor::draw(draw::Canvas& window) const {
    const int top = GAME_HEIGHT - height;
    window.drawPicture(image, x, top);
    window.drawPicture(image, WINDOW_WIDTH + x, top);
}

void Floor::update() {
    x -= velocity;
    if (std::abs(x) >= WINDOW_WIDTH) {
        x = 0;
    }
}
