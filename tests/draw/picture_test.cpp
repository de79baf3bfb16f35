/*
 * Writes PNG files into a scratch directory, loads them at a chosen size and checks the result
 * pixel by pixel; the last test does the same for copying a picture onto a surface. The source
 * pictures carry their own coordinates as colours, so a result pixel tells which source pixel it
 * came from. Files that cannot be loaded must raise a DrawError whose message starts with the
 * path.
 */
#include "draw/picture.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>

#include <fstream>
#include <set>

#include "draw/draw_error.h"
#include "draw/shapes.h"
#include "support/scratch_dir.h"

namespace {

// Pixel (x, y) coloured (x, y, 99): every source pixel is told apart by colour.
draw::Surface coordinatePicture(int width, int height) {
    // Coordinates are stored in eight bits, so a side longer than 256 would repeat colours; the
    // longest used here is 250.
    draw::Surface picture(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            draw::filledRect(picture, x, y, 1, 1,
                             draw::Color{std::uint8_t(x), std::uint8_t(y), 99});
        }
    }
    return picture;
}

struct ScaleCase {
    int sourceWidth, sourceHeight, width, height;
};

class LoadPictureScaling : public ::testing::TestWithParam<ScaleCase> {};

// Nearest-neighbour scaling: every result pixel is a copy of one source pixel
// (never a blend), source columns and rows keep their order and, when the
// picture grows, each appears. Result pixels along a row share the source row.
TEST_P(LoadPictureScaling, CopiesSourcePixelsInOrderWithoutSmoothing) {
    const ScaleCase c = GetParam();
    ScratchDir dir;
    const std::string path = dir.file("source.png");
    // PNG keeps colours exactly, so differences found after loading come from the scaling.
    draw::savePng(coordinatePicture(c.sourceWidth, c.sourceHeight), path);

    const draw::Picture scaled = draw::loadPicture(path, c.width, c.height);
    ASSERT_EQ(scaled.width(), c.width);
    ASSERT_EQ(scaled.height(), c.height);

    std::set<int> columns, rows;
    for (int y = 0; y < c.height; ++y) {
        // Starts below the first column so that column 0 passes the order check.
        int previousColumn = -1;
        const int row = scaled.pixel(0, y).g;
        for (int x = 0; x < c.width; ++x) {
            const draw::Color p = scaled.pixel(x, y);
            ASSERT_EQ(p.b, 99) << "blended pixel at " << x << "," << y;
            ASSERT_LT(p.r, c.sourceWidth);
            ASSERT_LT(p.g, c.sourceHeight);
            ASSERT_EQ(p.g, row) << "row changed along result row " << y;
            ASSERT_GE(p.r, previousColumn) << "columns out of order at " << x << "," << y;
            previousColumn = p.r;
            columns.insert(p.r);
        }
        if (y > 0) {
            ASSERT_GE(row, scaled.pixel(0, y - 1).g) << "rows out of order at " << y;
        }
        rows.insert(row);
    }
    // A shrunk picture must drop columns: 200 squeezed into 100 can show 100 at most. The full
    // count is therefore required only when the width does not shrink.
    if (c.width >= c.sourceWidth) {
        EXPECT_EQ(columns.size(), std::size_t(c.sourceWidth));
    }
    if (c.height >= c.sourceHeight) {
        EXPECT_EQ(rows.size(), std::size_t(c.sourceHeight));
    }
    // The sets are sorted, so begin() is the smallest coordinate seen: the first column and row
    // must survive even when others are dropped.
    EXPECT_EQ(*columns.begin(), 0);
    EXPECT_EQ(*rows.begin(), 0);
}

INSTANTIATE_TEST_SUITE_P(Sizes, LoadPictureScaling,
                         ::testing::Values(ScaleCase{64, 64, 1000, 20},   // wider, squeezed
                                           ScaleCase{250, 10, 1000, 20},  // both stretched
                                           ScaleCase{200, 40, 100, 20},   // both halved
                                           ScaleCase{13, 7, 13, 7}));     // unchanged

TEST(LoadPicture, SameSizeIsAnExactCopy) {
    ScratchDir dir;
    const std::string path = dir.file("same.png");
    draw::savePng(coordinatePicture(17, 9), path);
    const draw::Picture copy = draw::loadPicture(path, 17, 9);
    for (int y = 0; y < 9; ++y) {
        for (int x = 0; x < 17; ++x) {
            ASSERT_EQ(copy.pixel(x, y), (draw::Color{std::uint8_t(x), std::uint8_t(y), 99}));
        }
    }
}

TEST(LoadPicture, MissingOrBrokenFilesNameTheFile) {
    ScratchDir dir;
    const std::string missing = dir.file("nowhere.png");
    const std::string broken = dir.file("broken.png");
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // file is loaded.
    std::ofstream(broken) << "this is not a picture\n";
    const std::string truncated = dir.file("truncated.png");
    {
        draw::savePng(coordinatePicture(40, 40), truncated);
        std::ifstream in(truncated, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The signature and IHDR chunk take 33 bytes, so a cut at 60 leaves the header whole and
        // breaks the file later on. The bytes were read into memory first, because opening with
        // trunc empties the file.
        std::ofstream(truncated, std::ios::binary | std::ios::trunc) << bytes.substr(0, 60);
    }

    for (const std::string& path : {missing, broken, truncated}) {
        try {
            draw::loadPicture(path, 1000, 20);
            ADD_FAILURE() << "no error for " << path;
        } catch (const draw::DrawError& error) {
            const std::string message = error.what();
            // rfind with position 0 can match only at the start, which makes this a prefix test.
            EXPECT_EQ(message.rfind(path + ": cannot load picture: ", 0), 0u) << message;
            // The fixed text between path and reason has 23 characters, so the reason must have at
            // least two.
            EXPECT_GT(message.size(), path.size() + 24) << "no reason given: " << message;
            EXPECT_EQ(message.find('\n'), std::string::npos) << message;
        }
    }
}

// A PNG header: the signature, then an IHDR chunk declaring the size.
std::string pngDeclaring(std::uint32_t width, std::uint32_t height) {
    // The explicit length is needed because the text contains zero bytes, where a plain C string
    // would end.
    std::string bytes("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    for (const std::uint32_t value : {width, height}) {
        // PNG stores numbers with the highest byte first: 16000 is 0x3e80 and becomes 00 00 3e 80.
        for (int shift = 24; shift >= 0; shift -= 8) {
            bytes += static_cast<char>((value >> shift) & 0xff);
        }
    }
    return bytes + std::string("\x08\x02\0\0\0", 5) + std::string(4, '\0') + std::string(64, '\0');
}

// A small file may declare a picture of gigabytes, which the decoder would
// allocate whole before finding the data missing; a FIFO would block the
// program for good. Both are refused before anything is decoded or waited
// for, in a child process held to a time limit so that a hang fails.
TEST(LoadPicture, RefusesHugePicturesAndFilesThatAreNotPlain) {
    ScratchDir dir;
    const std::string huge = dir.file("huge.png");
    std::ofstream(huge, std::ios::binary) << pngDeclaring(16000, 16000);
    const std::string wide = dir.file("wide.png");
    // The limit is on the product, not on one side: 70000 x 300 is 21,000,000, above 16,777,216.
    std::ofstream(wide, std::ios::binary) << pngDeclaring(70000, 300);
    const std::string fifo = dir.file("fifo.png");
    // Nothing ever writes to this FIFO, so an ordinary open for reading would wait forever.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string bitmap = dir.file("picture.bmp");
    ASSERT_EQ(SDL_SaveBMP(draw::Surface(4, 4).raw(), bitmap.c_str()), 0);
    struct Case {
        std::string path;
        std::string message;
    };
    for (const Case& c :
         {Case{huge, huge + ": cannot load picture: it declares 16000 x 16000 pixels, more than "
                            "the 16777216 a picture may have"},
          Case{wide, wide + ": cannot load picture: it declares 70000 x 300 pixels, more than "
                            "the 16777216 a picture may have"},
          Case{fifo, fifo + ": cannot load picture: it is a FIFO, not a regular file"},
          Case{bitmap, bitmap + ": cannot load picture: not a PNG file"}}) {
        // The child exits with 0 for the exact message, 1 for another message and 2 when nothing
        // is thrown. A hang is ended by the alarm signal, which is not an exit with 0 and so fails
        // too.
        EXPECT_EXIT(
            {
                alarm(20);
                try {
                    draw::loadPicture(c.path, 1000, 20);
                } catch (const draw::DrawError& error) {
                    // stderr is unbuffered, so the message gets out although _Exit flushes
                    // nothing.
                    std::fputs(error.what(), stderr);
                    std::_Exit(error.what() == c.message ? 0 : 1);
                }
                std::_Exit(2);
            },
            ::testing::ExitedWithCode(0), "")
            << c.message;
    }
}

TEST(Blit, CopiesAtPositionClippedToTarget) {
    const draw::Surface picture = coordinatePicture(4, 3);
    constexpr draw::Color GROUND{1, 2, 3};
    struct Case {
        int x, y;
    };
    // On the 10 x 6 target these positions lie inside, over the top-left corner, over the
    // bottom-right corner with 2 x 1 pixels showing, and just beyond the right and left edges,
    // where nothing may change.
    for (const Case at : {Case{2, 1}, Case{-2, -1}, Case{8, 5}, Case{10, 0}, Case{-4, 0}}) {
        draw::Surface target(10, 6);
        draw::fill(target, GROUND);
        draw::blit(target, picture, at.x, at.y);
        for (int y = 0; y < 6; ++y) {
            for (int x = 0; x < 10; ++x) {
                // Maps the target pixel back to the source: for position (-2, -1), target (0, 0)
                // must show source (2, 1).
                const int px = x - at.x;
                const int py = y - at.y;
                const bool covered = px >= 0 && px < 4 && py >= 0 && py < 3;
                const draw::Color expected =
                    covered ? draw::Color{std::uint8_t(px), std::uint8_t(py), 99} : GROUND;
                ASSERT_EQ(target.pixel(x, y), expected)
                    << "pixel " << x << "," << y << " for position " << at.x << "," << at.y;
            }
        }
    }
}

}  // namespace
