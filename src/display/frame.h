#pragma once

#include <functional>
#include <vector>

#include "display/display.h"
#include "draw/font.h"
#include "draw/surface.h"
#include "playfield/ball.h"
#include "playfield/floor.h"
#include "playfield/obstacle.h"

namespace display {

// The first status line's label in the training run.
constexpr const char* GENERATION_LABEL = "Generacija: ";

// Paints one whole frame onto `window` from scratch, without presenting it:
// black, the obstacles, the balls, the floor (each over what came before),
// then the lines "Generacija: <generation>" at (0, 500) and
// "Fitness: <fitness>" at (0, 550) in white. A player of one genome counts
// courses instead of generations and names the first line accordingly.
void composeFrame(draw::Surface& window, const draw::Font& font,
                  const std::vector<playfield::Obstacle>& obstacles,
                  const std::vector<playfield::Ball>& balls, const playfield::Floor& floor,
                  int generation, double fitness, const char* counterLabel = GENERATION_LABEL);

// Paints over a composed frame before it is shown, e.g. a panel beside the
// play field.
using PaintOver = std::function<void(draw::Surface& window)>;

// Composes the frame on the display's window (or, where the display places
// the play field, offscreen and then drawn in its place), lets `paintOver` (if any) paint
// over it, and presents it: the one place where a frame is shown.
void drawFrame(Display& display, const std::vector<playfield::Obstacle>& obstacles,
               const std::vector<playfield::Ball>& balls, const playfield::Floor& floor,
               int generation, double fitness, const char* counterLabel = GENERATION_LABEL,
               const PaintOver& paintOver = {});

}  // namespace display
