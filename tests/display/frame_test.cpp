/*
 * Checks composed frames pixel by pixel, mostly against a reference painted separately with the
 * basic drawing calls. Most tests compose onto a plain surface; the last ones open a real display
 * and check what its window holds after presenting. Backgrounds are filled beforehand with a
 * colour that the finished frame must not contain, so an area left unpainted shows up.
 */
#include "display/frame.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "display/display.h"
#include "draw/picture.h"
#include "draw/shapes.h"
#include "random/random_source.h"
#include "support/obstacle_at.h"

namespace display {

namespace {

// The floor picture the program ships with.
const std::string FLOOR_PNG = ZINDLE_FLOOR_PNG;

playfield::Ball ballAt(double ypos) {
    playfield::Ball ball;
    ball.ypos = ypos;
    return ball;
}

// Each test gets a new fixture, so no pixels carry over from one test to another. The surface has
// the size of the real window.
class FrameTest : public ::testing::Test {
  protected:
    draw::Font font = draw::Font::openFamily("Comic Sans MS", 30);
    playfield::Floor floor{FLOOR_PNG};
    draw::Surface window{1000, 600};
};

// The expected lines are spelled out in full, so that the test does not lean on the code that
// formats them.
struct StatusCase {
    int generation;
    double fitness;
    const char* generationLine;
    const char* fitnessLine;
};

// GoogleTest finds this by argument-dependent lookup and names a failing case by its two lines
// instead of dumping its bytes.
std::ostream& operator<<(std::ostream& out, const StatusCase& c) {
    return out << '"' << c.generationLine << "\" / \"" << c.fitnessLine << '"';
}

class StatusLines : public FrameTest, public ::testing::WithParamInterface<StatusCase> {};

// The status area must be the two lines rendered on black at (0, 500) and
// (0, 550) and nothing else, even with balls on the floor limit and pipes.
TEST_P(StatusLines, AreTheOnlyThingsOnTheBlackStatusArea) {
    const StatusCase c = GetParam();
    const std::vector<playfield::Obstacle> obstacles = {obstacleAt(380, 230, 83),
                                                        obstacleAt(0, 430, 166)};
    // Two balls at or just above the bottom limit and one at the top: none may reach into the
    // status rows.
    const std::vector<playfield::Ball> balls = {ballAt(470.0), ballAt(469.6), ballAt(0.0)};
    // Neither black nor white, so a status pixel that was not repainted fails the colour check
    // below.
    draw::fill(window, draw::Color{9, 9, 9});
    composeFrame(window, font, obstacles, balls, floor, c.generation, c.fitness);

    draw::Surface expected(1000, 600);
    draw::fill(expected, draw::BLACK);
    draw::blit(expected, draw::renderText(font, c.generationLine, draw::WHITE), 0, 500);
    draw::blit(expected, draw::renderText(font, c.fitnessLine, draw::WHITE), 0, 550);

    int whiteInGenerationLine = 0;
    int whiteInFitnessLine = 0;
    for (int y = 500; y < 600; ++y) {
        for (int x = 0; x < 1000; ++x) {
            const draw::Color p = window.pixel(x, y);
            // Pure black and white only: smoothed text edges would fail here.
            ASSERT_TRUE(p == draw::BLACK || p == draw::WHITE) << p << " at " << x << "," << y;
            ASSERT_EQ(p, expected.pixel(x, y)) << "at " << x << "," << y;
            if (p == draw::WHITE) {
                (y < 550 ? whiteInGenerationLine : whiteInFitnessLine) += 1;
            }
        }
    }
    // Comparing alone would also pass if both renderings came out empty, so each line must show a
    // fair amount of white.
    EXPECT_GT(whiteInGenerationLine, 100);
    EXPECT_GT(whiteInFitnessLine, 100);
}

// The values cover the bare "0", one and two decimals, and generation numbers of one and two
// digits.
INSTANTIATE_TEST_SUITE_P(Cases, StatusLines,
                         ::testing::Values(StatusCase{0, 0, "Generacija: 0", "Fitness: 0"},
                                           StatusCase{0, 0.1, "Generacija: 0", "Fitness: 0.1"},
                                           StatusCase{12, 1.0, "Generacija: 12", "Fitness: 1.0"},
                                           StatusCase{29, 100.0, "Generacija: 29",
                                                      "Fitness: 100.0"},
                                           StatusCase{3, 2.05, "Generacija: 3", "Fitness: 2.05"}));

TEST_F(FrameTest, LaterObjectsPaintOverEarlierOnes) {
    // A lower pipe reaching into the floor band and a ball on the bottom limit.
    playfield::Obstacle tallPipe = obstacleAt(380, 400, 100);  // columns 380 .. 404
    // The pipe now overlaps the floor band, which starts at row 480, by ten rows.
    tallPipe.height = 90;                                      // rows 400 .. 489
    const std::vector<playfield::Obstacle> obstacles = {tallPipe};
    // The first ball lies over the pipe; the second has its lowest row at 479, directly above the
    // band.
    const std::vector<playfield::Ball> balls = {ballAt(430.0), ballAt(470.0)};
    composeFrame(window, font, obstacles, balls, floor, 1, 0.5);

    EXPECT_EQ(window.pixel(400, 430), draw::RED) << "ball over pipe";
    EXPECT_EQ(window.pixel(382, 430), draw::WHITE) << "pipe beside the ball";
    EXPECT_EQ(window.pixel(400, 479), draw::RED) << "lowest row of the ball above the band";
    // One column with pipe only, one with pipe and ball, and one to the right of the pipe, which
    // ends at 404.
    for (const int column : {382, 400, 410}) {
        for (int row = 480; row < 500; ++row) {
            // The band starts at row 480, so screen row 485 must show picture row 5.
            ASSERT_EQ(window.pixel(column, row), floor.image.pixel(column, row - 480))
                << "floor over pipe and ball at " << column << "," << row;
        }
    }
    EXPECT_EQ(window.pixel(700, 100), draw::BLACK) << "empty play field";
}

// However many balls share a spot, the frame is the one that painting every
// ball in order gives, pixel for pixel.
TEST_F(FrameTest, ManyBallsLookAsIfEachWerePaintedInTurn) {
    const std::vector<playfield::Obstacle> obstacles = {obstacleAt(380, 300, 100)};
    std::vector<playfield::Ball> alike;
    // The 3000 balls share 12 heights: five fixed ones and seven from 123.25 to 129.25.
    for (int i = 0; i < 3000; ++i) {
        // Rows that coincide exactly, by rounding (250.4, 250.5) and not at all.
        alike.push_back(
            ballAt(std::vector<double>{250.0, 250.4, 250.5, 0.0, 470.0, 123.25 + i % 7}[i % 6]));
    }
    // Two odd balls in the middle of the list test the painting order. Ball 1500 is blue at height
    // 250.0, but ball 1506 has the same place and the usual colour, so painting in turn hides the
    // blue one again.
    std::vector<playfield::Ball> mixed = alike;
    mixed[1500].color = draw::Color{0, 0, 255};
    mixed[1501].xpos = 410;
    for (const std::vector<playfield::Ball>* balls : {&alike, &mixed}) {
        draw::Surface expected(1000, 600);
        // The reference starts from a frame without balls and then takes every ball singly, in
        // list order.
        composeFrame(expected, font, obstacles, {}, floor, 1, 0.5);
        for (const playfield::Ball& ball : *balls) {
            ball.draw(expected);
        }
        // The frame without balls already had its floor, so it is drawn again to lie above the
        // balls.
        floor.draw(expected);
        // The same window serves both rounds, so the second frame must also cover the first
        // completely.
        composeFrame(window, font, obstacles, *balls, floor, 1, 0.5);
        for (int y = 0; y < 600; ++y) {
            for (int x = 0; x < 1000; ++x) {
                ASSERT_EQ(window.pixel(x, y), expected.pixel(x, y))
                    << "at " << x << "," << y << (balls == &mixed ? " (mixed)" : " (alike)");
            }
        }
    }
}

TEST_F(FrameTest, LastFrameWithoutBallsShowsPipesAndFloorOnly) {
    const std::vector<playfield::Obstacle> obstacles = {obstacleAt(390, 400, 100)};
    // Red is the colour of the balls, so one check finds both a leftover of this fill and a ball
    // that should not be there.
    draw::fill(window, draw::RED);
    composeFrame(window, font, obstacles, {}, floor, 4, 3.21);
    for (int y = 0; y < 500; ++y) {
        for (int x = 0; x < 1000; ++x) {
            ASSERT_NE(window.pixel(x, y), draw::RED) << "at " << x << "," << y;
        }
    }
    // The hole ends where the lower pipe begins: with 400 and 100 it spans rows 300 to 399.
    EXPECT_EQ(window.pixel(400, 350), draw::BLACK) << "hole";
    EXPECT_EQ(window.pixel(400, 450), draw::WHITE) << "lower pipe";
    EXPECT_EQ(window.pixel(400, 100), draw::WHITE) << "upper pipe";
}

TEST(Display, OpensTheWindowAndFontAndPresentsAFrame) {
    Display display;
    EXPECT_EQ(display.window().width(), 1000);
    EXPECT_EQ(display.window().height(), 600);
    EXPECT_FALSE(display.font().file().empty());

    RandomSource random(2);
    const std::vector<playfield::Obstacle> obstacles = {playfield::Obstacle(random)};
    const playfield::Floor floor(FLOOR_PNG);
    EXPECT_NO_THROW(drawFrame(display, obstacles, {playfield::Ball()}, floor, 0, 0));
    // The composed picture can still be read from the window after it was presented.
    EXPECT_EQ(display.window().pixel(400, 250), draw::RED);
    EXPECT_FALSE(display.closeRequested());
    // Shut down by hand here; the destructor still runs at the end of the test.
    display.shutDown();
}

// What is painted over a shown frame lands on the finished composition (the
// status lines included) and stays in the window that is presented.
TEST(Display, PaintsOverTheComposedFrameBeforePresentingIt) {
    Display display;
    const std::vector<playfield::Obstacle> obstacles = {obstacleAt(380, 300, 100)};
    const std::vector<playfield::Ball> balls = {ballAt(250.0)};
    const playfield::Floor floor(FLOOR_PNG);
    draw::Surface expected(1000, 600);
    // The reference is composed with the display's own font and the same label, so the status
    // lines can be compared exactly.
    composeFrame(expected, display.font(), obstacles, balls, floor, 7, 1.5, "Course: ");

    const draw::Color blue{0, 0, 255};
    int paintedOver = 0;
    drawFrame(display, obstacles, balls, floor, 7, 1.5, "Course: ", [&](draw::Surface& window) {
        // Counted before the checks: a failing ASSERT leaves only this lambda, and the call must
        // still be counted.
        ++paintedOver;
        for (int y = 0; y < 600; ++y) {
            for (int x = 0; x < 1000; ++x) {
                ASSERT_EQ(window.pixel(x, y), expected.pixel(x, y)) << "at " << x << "," << y;
            }
        }
        // Covers columns 900 to 999 over the full height, status rows included.
        draw::filledRect(window, 900, 0, 100, 600, blue);
    });
    // Zero calls would mean that the comparison inside the lambda never ran.
    EXPECT_EQ(paintedOver, 1);
    for (int y = 0; y < 600; ++y) {
        for (int x = 0; x < 1000; ++x) {
            // Left of column 900 the composition must be untouched; from there on the blue must
            // have survived presenting.
            ASSERT_EQ(display.window().pixel(x, y), x >= 900 ? blue : expected.pixel(x, y))
                << "at " << x << "," << y;
        }
    }
    display.shutDown();
}

}  // namespace

}  // namespace display
