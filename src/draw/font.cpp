#include "draw/font.h"

#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <memory>
#include <utility>
#include <vector>

#include "draw/draw_error.h"
#include "draw/sdl_error.h"

namespace draw {

namespace {

struct DestroyPattern {
    void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
using Pattern = std::unique_ptr<FcPattern, DestroyPattern>;

struct DestroyConfig {
    void operator()(FcConfig* config) const { FcConfigDestroy(config); }
};
// A configuration of our own rather than fontconfig's process-wide default:
// the lookup runs once, and afterwards nothing of fontconfig stays allocated.
using Config = std::unique_ptr<FcConfig, DestroyConfig>;

// The file of the installed font that fontconfig judges closest to `family`,
// or "" when fontconfig finds none at all.
std::string matchFile(FcConfig* config, const std::string& family) {
    Pattern pattern(FcPatternCreate());
    if (!pattern) {
        return "";
    }
    // Added as a plain string rather than parsed, so that names with ':' or
    // '-' are taken literally.
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    // SDL_ttf scales outlines; a bitmap-only font would not honour the size.
    FcPatternAddBool(pattern.get(), FC_OUTLINE, FcTrue);
    FcConfigSubstitute(config, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());

    FcResult result = FcResultNoMatch;
    Pattern match(FcFontMatch(config, pattern.get(), &result));
    if (!match || result != FcResultMatch) {
        return "";
    }
    FcChar8* file = nullptr;
    if (FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch || file == nullptr) {
        return "";
    }
    return reinterpret_cast<const char*>(file);
}

}  // namespace

Font Font::openFamily(const std::string& family, int size) {
    const std::string subject = "font \"" + family + "\"";
    if (TTF_Init() != 0) {
        throw DrawError(sdlFailure(subject, "cannot start the text renderer"));
    }
    const Config config(FcInitLoadConfigAndFonts());
    if (!config) {
        TTF_Quit();
        throw DrawError(subject + ": cannot read the font configuration");
    }

    std::string reason = "no installed font matches";
    for (const std::string& wanted : {family, std::string("sans-serif")}) {
        const std::string file = matchFile(config.get(), wanted);
        if (file.empty()) {
            continue;
        }
        if (TTF_Font* font = TTF_OpenFont(file.c_str(), size)) {
            return Font(font, file);
        }
        reason = sdlFailure(file, "cannot open");
    }
    TTF_Quit();
    throw DrawError(subject + ": " + reason);
}

Font::Font(Font&& other) noexcept
    : font_(std::exchange(other.font_, nullptr)), file_(std::move(other.file_)) {}

Font& Font::operator=(Font&& other) noexcept {
    if (this != &other) {
        release();
        font_ = std::exchange(other.font_, nullptr);
        file_ = std::move(other.file_);
    }
    return *this;
}

Font::~Font() {
    release();
}

void Font::release() {
    if (font_ != nullptr) {
        TTF_CloseFont(font_);
        // Every open font holds one reference on SDL_ttf (see openFamily).
        TTF_Quit();
        font_ = nullptr;
    }
}

Picture renderText(const Font& font, const std::string& text, Color color) {
    if (text.empty()) {
        return Picture(0, TTF_FontHeight(font.raw()));
    }
    // Solid rendering: a palette picture whose background index is the
    // colour key, so only glyph pixels are ever copied.
    SDL_Surface* rendered =
        TTF_RenderUTF8_Solid(font.raw(), text.c_str(), SDL_Color{color.r, color.g, color.b, 255});
    if (rendered == nullptr) {
        throw DrawError(sdlFailure("text \"" + text + "\" in " + font.file(), "cannot render"));
    }
    return Picture::adopt(rendered);
}

int Font::lineHeight() const {
    return TTF_FontLineSkip(font_);
}

}  // namespace draw
