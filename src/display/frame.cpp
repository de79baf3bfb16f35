#include "display/frame.h"

#include <string>
#include <vector>

#include "display/fitness_text.h"
#include "draw/picture.h"
#include "draw/shapes.h"
#include "playfield/constants.h"

namespace display {

namespace {

// The status area starts right below the play field; each line gets half of it.
constexpr int GENERATION_LINE_TOP = playfield::GAME_HEIGHT;
constexpr int FITNESS_LINE_TOP = playfield::GAME_HEIGHT + 50;

// Thousands of balls share a few hundred rows, and a ball whose disc lands on
// the pixel of one already painted in this frame paints the same pixels
// again: painting each disc once keeps a frame's cost bounded however many
// balls play. Only when every ball is alike (column, radius, colour), since
// otherwise the order in which discs cover one another would matter.
void drawBalls(draw::Surface& window, const std::vector<playfield::Ball>& balls) {
    bool allAlike = true;
    for (const playfield::Ball& ball : balls) {
        allAlike = allAlike && ball.xpos == balls.front().xpos &&
                   ball.radius == balls.front().radius && ball.color == balls.front().color;
    }
    std::vector<bool> paintedRow(allAlike ? playfield::WINDOW_HEIGHT : 0, false);
    for (const playfield::Ball& ball : balls) {
        const int row = draw::nearestPixel(ball.ypos);
        if (allAlike && row >= 0 && row < playfield::WINDOW_HEIGHT) {
            if (paintedRow[static_cast<std::size_t>(row)]) {
                continue;
            }
            paintedRow[static_cast<std::size_t>(row)] = true;
        }
        ball.draw(window);
    }
}

}  // namespace

void composeFrame(draw::Surface& window, const draw::Font& font,
                  const std::vector<playfield::Obstacle>& obstacles,
                  const std::vector<playfield::Ball>& balls, const playfield::Floor& floor,
                  int generation, double fitness, const char* counterLabel) {
    draw::fill(window, draw::BLACK);
    for (const playfield::Obstacle& obstacle : obstacles) {
        obstacle.drawObstacle(window);
    }
    drawBalls(window, balls);
    floor.draw(window);

    const draw::Picture text_gen =
        draw::renderText(font, counterLabel + std::to_string(generation), draw::WHITE);
    const draw::Picture text_fit =
        draw::renderText(font, "Fitness: " + fitnessText(fitness), draw::WHITE);
    draw::blit(window, text_gen, 0, GENERATION_LINE_TOP);
    draw::blit(window, text_fit, 0, FITNESS_LINE_TOP);
}

void drawFrame(Display& display, const std::vector<playfield::Obstacle>& obstacles,
               const std::vector<playfield::Ball>& balls, const playfield::Floor& floor,
               int generation, double fitness, const char* counterLabel,
               const PaintOver& paintOver) {
    if (const PlayFieldPlacer& placer = display.playFieldPlacer()) {
        draw::Surface& window = display.window();
        const PlayFieldPlace place = placer(window.width(), window.height());
        composeFrame(display.playField(), display.font(), obstacles, balls, floor, generation,
                     fitness, counterLabel);
        draw::fill(window, draw::BLACK);
        draw::blitScaled(window, display.playField(), place.left, place.top, place.width,
                         place.height);
    } else {
        composeFrame(display.window(), display.font(), obstacles, balls, floor, generation, fitness,
                     counterLabel);
    }
    if (paintOver) {
        paintOver(display.window());
    }
    display.present();
}

}  // namespace display
