#include "display/frame.h"

#include <string>

#include "display/fitness_text.h"
#include "draw/picture.h"
#include "draw/shapes.h"
#include "playfield/constants.h"

namespace {

// The status area starts right below the play field; each line gets half of it.
constexpr int GENERATION_LINE_TOP = GAME_HEIGHT;
constexpr int FITNESS_LINE_TOP = GAME_HEIGHT + 50;

}  // namespace

void composeFrame(draw::Surface& window, const draw::Font& font,
                  const std::vector<Obstacle>& obstacles, const std::vector<Ball>& balls,
                  const Floor& floor, int generation, double fitness, const char* counterLabel) {
    draw::fill(window, draw::BLACK);
    for (const Obstacle& obstacle : obstacles) {
        obstacle.drawObstacle(window);
    }
    for (const Ball& ball : balls) {
        ball.draw(window);
    }
    floor.draw(window);

    const draw::Picture text_gen =
        draw::renderText(font, counterLabel + std::to_string(generation), draw::WHITE);
    const draw::Picture text_fit =
        draw::renderText(font, "Fitness: " + fitnessText(fitness), draw::WHITE);
    draw::blit(window, text_gen, 0, GENERATION_LINE_TOP);
    draw::blit(window, text_fit, 0, FITNESS_LINE_TOP);
}

void drawFrame(Display& display, const std::vector<Obstacle>& obstacles,
               const std::vector<Ball>& balls, const Floor& floor, int generation, double fitness,
               const char* counterLabel) {
    composeFrame(display.window(), display.font(), obstacles, balls, floor, generation, fitness,
                 counterLabel);
    display.present();
}
