/*
 * Checks the scrolling floor by painting it on a real surface and reading pixels back. A fixture
 * picture with a different colour in each pixel is saved as PNG, loaded by Floor and drawn over a
 * plain ground colour, so a window pixel tells both whether it was painted and from where. Further
 * tests cover the scroll position, the stretching of pictures of other sizes, and loading by bare
 * name. That last group changes the working directory of the whole process and puts it back after
 * each test.
 */
#include "playfield/floor.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <utility>
#include <vector>

#include "draw/draw_error.h"
#include "draw/picture.h"
#include "draw/shapes.h"
#include "support/scratch_dir.h"

namespace playfield {

namespace {

constexpr draw::Color GROUND{1, 2, 3};

// Every pixel of the 1000 × 20 fixture has its own colour, so a window pixel
// tells which picture column and row it came from.
draw::Color fixtureColor(int column, int row) {
    // Red holds the low byte of the column; green holds the rest of it times 20, plus the row.
    // Column 600, row 7 gives 600 = 2 * 256 + 88, so red 88 and green 47. The largest green is 3 *
    // 20 + 19 = 79, which fits in a byte. The blue of 200 keeps every fixture colour apart from
    // GROUND.
    return draw::Color{std::uint8_t(column & 0xFF), std::uint8_t((column >> 8) * 20 + row), 200};
}

std::string writeColumnFixture(const ScratchDir& dir) {
    draw::Surface picture(1000, 20);
    for (int column = 0; column < 1000; ++column) {
        for (int row = 0; row < 20; ++row) {
            draw::filledRect(picture, column, row, 1, 1, fixtureColor(column, row));
        }
    }
    const std::string path = dir.file("columns.png");
    // PNG is lossless, so the colours can be compared exactly after loading.
    draw::savePng(picture, path);
    return path;
}

draw::Surface drawnOnGround(const Floor& floor) {
    draw::Surface window(1000, 600);
    // Filled first so that any pixel the floor leaves alone is still GROUND, which
    // expectOnlyFloorBandPainted relies on. A picture used with it must therefore not contain that
    // colour.
    draw::fill(window, GROUND);
    floor.draw(window);
    return window;
}

void expectOnlyFloorBandPainted(const draw::Surface& window) {
    for (int y = 0; y < 600; ++y) {
        for (int x = 0; x < 1000; ++x) {
            const bool band = y >= 480 && y <= 499;
            ASSERT_EQ(window.pixel(x, y) != GROUND, band) << "pixel " << x << "," << y;
        }
    }
}

TEST(Floor, StartsAtZeroWithTheScaledPicture) {
    ScratchDir dir;
    const Floor floor(writeColumnFixture(dir));
    EXPECT_EQ(floor.height, 20);
    EXPECT_EQ(floor.image.width(), 1000);
    EXPECT_EQ(floor.image.height(), 20);
    EXPECT_EQ(floor.x, 0);
    EXPECT_EQ(floor.velocity, 2);
}

TEST(Floor, WindowColumnsShowTheRightPictureColumnsAsItScrolls) {
    ScratchDir dir;
    const std::string path = writeColumnFixture(dir);
    struct Case {
        int updates, x;
        std::vector<std::pair<int, int>> windowToPicture;
    };
    // Each update moves the strip by -2, and at -1000 it starts again from 0. After 499 updates x
    // is -998, so window columns 0 and 1 show the strip's last two columns and column 2 shows the
    // first column of the second copy.
    const Case cases[] = {
        {0, 0, {{0, 0}, {500, 500}, {999, 999}}},
        {1, -2, {{0, 2}, {997, 999}, {998, 0}, {999, 1}}},
        {499, -998, {{0, 998}, {1, 999}, {2, 0}, {999, 997}}},
        {500, 0, {{0, 0}, {999, 999}}},
        {501, -2, {{0, 2}, {998, 0}, {999, 1}}},
    };
    for (const Case& c : cases) {
        // A new floor for each case, because the update counts are totals from the start and not
        // steps from the case before.
        Floor floor(path);
        for (int i = 0; i < c.updates; ++i) {
            floor.update();
        }
        ASSERT_EQ(floor.x, c.x) << "after " << c.updates << " updates";
        const draw::Surface window = drawnOnGround(floor);
        for (const auto& [windowColumn, pictureColumn] : c.windowToPicture) {
            for (int row = 0; row < 20; ++row) {
                ASSERT_EQ(window.pixel(windowColumn, 480 + row), fixtureColor(pictureColumn, row))
                    << "window column " << windowColumn << ", row " << 480 + row << " after "
                    << c.updates << " updates";
            }
        }
        // Every column of the band shows exactly one picture column, in a
        // cycle with no gap and no overlap.
        for (int windowColumn = 0; windowColumn < 1000; ++windowColumn) {
            // x is never positive here, so the difference is not negative and % gives a proper
            // column. With x = -998, window column 5 shows 1003 % 1000 = 3.
            const int pictureColumn = (windowColumn - c.x) % 1000;
            ASSERT_EQ(window.pixel(windowColumn, 490), fixtureColor(pictureColumn, 10))
                << "window column " << windowColumn << " after " << c.updates << " updates";
        }
        expectOnlyFloorBandPainted(window);
    }
}

TEST(Floor, StaysEvenAndWithinAWindowWidthWhileScrolling) {
    ScratchDir dir;
    Floor floor(writeColumnFixture(dir));
    for (int i = 1; i <= 1600; ++i) {
        floor.update();
        // 1600 updates pass the wrap three times, at 500, 1000 and 1500, so an error that builds
        // up from one round to the next would show.
        ASSERT_EQ(floor.x, -2 * (i % 500)) << "update " << i;
    }
}

TEST(Floor, PictureOfAnySizeIsStretchedToTheBand) {
    for (const auto& [width, height] : {std::pair{64, 64}, std::pair{300, 10}, std::pair{1, 1}}) {
        ScratchDir dir;
        draw::Surface picture(width, height);
        draw::fill(picture, draw::Color{90, 60, 30});
        draw::filledRect(picture, 0, 0, width, 1, draw::Color{40, 200, 40});
        const std::string path = dir.file("floor.png");
        draw::savePng(picture, path);

        Floor floor(path);
        EXPECT_EQ(floor.image.width(), 1000) << width << "x" << height;
        EXPECT_EQ(floor.image.height(), 20) << width << "x" << height;
        // 37 updates leave the strip at -74, so columns 926 to 999 are covered only if the second
        // copy is drawn as well.
        for (int i = 0; i < 37; ++i) {
            floor.update();
        }
        expectOnlyFloorBandPainted(drawnOnGround(floor));
    }
}

// Reads the bare name from the working directory, which it changes for the test.
class FloorInWorkingDirectory : public ::testing::Test {
  protected:
    // googletest makes a new fixture object for each test, so each one starts in its own folder
    // without a floor.png from another test. The old directory is saved before the change, since
    // TearDown needs it.
    void SetUp() override {
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_.file(""));
    }
    // Runs before the members are destroyed, so the process has left the scratch folder by the
    // time dir_ goes away.
    void TearDown() override { std::filesystem::current_path(previous_); }

    ScratchDir dir_;
    std::filesystem::path previous_;
};

TEST_F(FloorInWorkingDirectory, MissingPictureIsAnErrorNamingTheFile) {
    try {
        Floor floor;
        FAIL() << "no error without floor.png";
    } catch (const draw::DrawError& error) {
        // rfind with position 0 can match only at the very start, so this asks whether the message
        // begins with the file name and the fixed text. What follows is left open.
        EXPECT_EQ(std::string(error.what()).rfind("floor.png: cannot load picture: ", 0), 0u)
            << error.what();
    }
}

TEST_F(FloorInWorkingDirectory, UnreadablePictureIsAnErrorNamingTheFile) {
    // The temporary stream is closed at the end of this statement, so the contents are on disk
    // before Floor opens the file.
    std::ofstream("floor.png") << "GIF89a but not really\n";
    try {
        Floor floor;
        FAIL() << "no error for a broken floor.png";
    } catch (const draw::DrawError& error) {
        EXPECT_EQ(std::string(error.what()).rfind("floor.png: cannot load picture: ", 0), 0u)
            << error.what();
    }
}

// The window reads the bare name whatever the working directory holds; only
// the player, started from a run's folder, falls back to the copy beside the
// programs, and only when the working directory has none.
TEST_F(FloorInWorkingDirectory, OnlyThePlayerFallsBackToThePictureBesideTheProgram) {
    // The test puts nothing in this folder: the fallback is expected to name the path there
    // without a picture to find.
    const std::filesystem::path programFolder = "/opt/zindle/bin";
    struct Case {
        bool inWorkingDirectory;
        std::string player;
    };
    // The case without a file has to come first, because the file written for the second case
    // stays in the folder. Its contents are no picture, as only its presence matters to the choice
    // of path.
    for (const Case& c : {Case{false, "/opt/zindle/bin/floor.png"}, Case{true, "floor.png"}}) {
        if (c.inWorkingDirectory) {
            std::ofstream("floor.png") << "a picture\n";
        }
        EXPECT_EQ(floorPicturePath(), "floor.png") << c.inWorkingDirectory;
        EXPECT_EQ(floorPicturePathOrBesideProgram(programFolder), c.player) << c.inWorkingDirectory;
    }
}

TEST_F(FloorInWorkingDirectory, ReadsFloorPngFromTheWorkingDirectory) {
    draw::Surface picture(10, 2);
    draw::fill(picture, draw::Color{5, 6, 7});
    draw::savePng(picture, "floor.png");
    const Floor floor;
    // The last pixel of the 1000 by 20 strip lies far outside the 10 by 2 source, so this shows
    // both that the file was found and that it was stretched.
    EXPECT_EQ(floor.image.pixel(999, 19), (draw::Color{5, 6, 7}));
}

}  // namespace

}  // namespace playfield
