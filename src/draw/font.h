#pragma once

#include <string>
#include <utility>

#include "draw/color.h"
#include "draw/surface.h"

// SDL_ttf's font handle.
typedef struct _TTF_Font TTF_Font;

namespace draw {

// An open TrueType/OpenType font at one size. Move-only.
class Font {
  public:
    // Looks `family` up among the installed fonts with fontconfig and opens the
    // best match at `size` (points, as SDL_ttf counts them). fontconfig's
    // matching already falls back to the closest installed family (aliases
    // first, e.g. a metric- or style-compatible substitute); if even that
    // cannot be opened, any installed sans-serif font is tried. Throws
    // DrawError naming the family when nothing can be opened.
    static Font openFamily(const std::string& family, int size);

    Font(Font&& other) noexcept;
    Font& operator=(Font&& other) noexcept;
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;
    ~Font();

    // The distance from one line of text to the next, in pixels.
    int lineHeight() const;

    // The font file that was opened.
    const std::string& file() const { return file_; }
    TTF_Font* raw() const { return font_; }

  private:
    Font(TTF_Font* font, std::string file) : font_(font), file_(std::move(file)) {}
    void release();

    TTF_Font* font_ = nullptr;
    std::string file_;
};

// One line of text in `color`, without anti-aliasing: every pixel of the
// result is either glyph in `color` or not painted (blit leaves the target
// unchanged there). An empty text gives a picture of width 0.
Picture renderText(const Font& font, const std::string& text, Color color);

}  // namespace draw
