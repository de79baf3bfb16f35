/*
 * Opens fonts by family name, renders short texts and judges them by the pixels they leave on a
 * filled surface. The checks use minimum counts and sizes, not exact pictures, because the font
 * file found for a family depends on the machine.
 */
#include "draw/font.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "draw/picture.h"
#include "draw/shapes.h"

namespace {

// What the text paints onto black: the number of white pixels; fails on any
// pixel that is neither black nor white (anti-aliasing or a background box).
int whitePixelsOnBlack(const draw::Picture& text) {
    // The margin of two pixels on each side also keeps the surface larger than nothing when the
    // text is empty.
    draw::Surface target(text.width() + 4, text.height() + 4);
    draw::fill(target, draw::BLACK);
    draw::blit(target, text, 2, 2);
    int white = 0;
    for (int y = 0; y < target.height(); ++y) {
        for (int x = 0; x < target.width(); ++x) {
            const draw::Color p = target.pixel(x, y);
            if (p == draw::WHITE) {
                ++white;
            } else {
                // EXPECT is needed here: the ASSERT macros return without a value and do not
                // compile in a function that returns int.
                EXPECT_EQ(p, draw::BLACK) << "at " << x << "," << y;
            }
        }
    }
    return white;
}

TEST(Font, FindsAnInstalledFontForKnownAndUnknownFamilies) {
    // The made-up family must still yield an existing font file, so an unknown name falls back
    // instead of failing.
    for (const std::string family : {"Comic Sans MS", "Zq Nonexistent Family 41", "sans-serif"}) {
        const draw::Font font = draw::Font::openFamily(family, 30);
        EXPECT_TRUE(std::filesystem::is_regular_file(font.file())) << family << ": " << font.file();
        EXPECT_GT(whitePixelsOnBlack(draw::renderText(font, "Fitness: 0.1", draw::WHITE)), 50)
            << family;
    }
}

TEST(RenderText, PaintsOnlyGlyphPixelsInTheColour) {
    const draw::Font font = draw::Font::openFamily("Comic Sans MS", 30);
    const draw::Picture text = draw::renderText(font, "Generacija: 12", draw::WHITE);
    EXPECT_GT(text.width(), 100);
    EXPECT_GT(text.height(), 20);
    // Over a coloured ground the unpainted pixels must keep that ground.
    constexpr draw::Color GROUND{20, 40, 60};
    draw::Surface target(text.width(), text.height());
    draw::fill(target, GROUND);
    draw::blit(target, text, 0, 0);
    int ground = 0;
    for (int y = 0; y < target.height(); ++y) {
        for (int x = 0; x < target.width(); ++x) {
            const draw::Color p = target.pixel(x, y);
            ASSERT_TRUE(p == GROUND || p == draw::WHITE) << p << " at " << x << "," << y;
            ground += p == GROUND;
        }
    }
    // Most of the box must still show the ground; a text drawn on a filled background would fail
    // here.
    EXPECT_GT(ground, target.width() * target.height() / 2);
    EXPECT_GT(whitePixelsOnBlack(text), 100);
}

TEST(RenderText, LongerTextIsWiderAndEmptyTextPaintsNothing) {
    const draw::Font font = draw::Font::openFamily("Comic Sans MS", 30);
    EXPECT_GT(draw::renderText(font, "Fitness: 100.0", draw::WHITE).width(),
              draw::renderText(font, "Fitness: 0", draw::WHITE).width());
    // Empty text must give a picture of width 0, not an error.
    EXPECT_EQ(draw::renderText(font, "", draw::WHITE).width(), 0);
}

TEST(Font, MovedFontStaysUsable) {
    draw::Font first = draw::Font::openFamily("Comic Sans MS", 30);
    draw::Font second = std::move(first);
    draw::Font third = draw::Font::openFamily("sans-serif", 12);
    // The target already holds an open font, so this covers move assignment over a live object,
    // where the line creating second covers move construction.
    third = std::move(second);
    EXPECT_GT(whitePixelsOnBlack(draw::renderText(third, "0", draw::WHITE)), 10);
}

}  // namespace
