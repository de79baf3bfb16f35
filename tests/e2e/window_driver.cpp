/*
 * Finds, drives and reads a window by polling it over an X connection. The waits ask the server
 * anew each round until a steady-clock deadline passes, so they depend on no event from the
 * window. A shot is a copy of the pixels, so one taken earlier can still be compared by region
 * after the window has changed.
 */
#include "window_driver.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <thread>
#include <vector>

#include <X11/extensions/XTest.h>

namespace {
using Clock = std::chrono::steady_clock;
}  // namespace

int countOf(const Screenshot& shot, const Region& region, Rgb colour) {
    int found = 0;
    for (int y = region.top; y < std::min(region.bottom, shot.height); ++y) {
        for (int x = region.left; x < std::min(region.right, shot.width); ++x) {
            found += shot.at(x, y) == colour ? 1 : 0;
        }
    }
    return found;
}

namespace {

// The region's pixels row by row, as far as it lies in the shot.
std::vector<Rgb> pixelsIn(const Screenshot& shot, const Region& region) {
    // Cutting at the shot's edge makes the length tell how much was there: columns 0 to 600 and
    // rows 362 to 690 give 196800 pixels in a 1320 x 690 shot but 22800 in a 700 x 400 one, so
    // those two compare unequal.
    std::vector<Rgb> pixels;
    for (int y = region.top; y < std::min(region.bottom, shot.height); ++y) {
        for (int x = region.left; x < std::min(region.right, shot.width); ++x) {
            pixels.push_back(shot.at(x, y));
        }
    }
    return pixels;
}

}  // namespace

bool sameIn(const Screenshot& a, const Screenshot& b, const Region& region) {
    return pixelsIn(a, region) == pixelsIn(b, region);
}

bool saveScreenshot(const Screenshot& shot, const std::string& path) {
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, shot.width, shot.height, 24, SDL_PIXELFORMAT_RGB24);
    if (surface == nullptr) {
        return false;
    }
    for (int y = 0; y < shot.height; ++y) {
        // Rows are stepped by pitch, not 3 * width, because SDL pads them to four bytes: 5 pixels
        // fill 15 bytes of a 16-byte row.
        auto* row = static_cast<std::uint8_t*>(surface->pixels) + y * surface->pitch;
        for (int x = 0; x < shot.width; ++x) {
            row[3 * x] = shot.at(x, y).r;
            row[3 * x + 1] = shot.at(x, y).g;
            row[3 * x + 2] = shot.at(x, y).b;
        }
    }
    const bool saved = IMG_SavePNG(surface, path.c_str()) == 0;
    SDL_FreeSurface(surface);
    return saved;
}

void keepScreenshot(const Screenshot& shot, const std::string& name) {
    if (const char* folder = std::getenv("ZINDLE_SCREENSHOTS")) {
        saveScreenshot(shot, std::string(folder) + "/" + name + ".png");
    }
}

std::optional<Window> waitForWindow(const XServer& x, const std::string& caption,
                                    std::chrono::seconds patience) {
    for (auto deadline = Clock::now() + patience; Clock::now() < deadline;) {
        if (std::optional<Window> window = findWindowByName(x.connection(), caption)) {
            return window;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return std::nullopt;
}

void pressKey(const XServer& x, Window window, KeySym key) {
    ::Display* display = x.connection();
    // The server delivers faked keys, like real ones, to the window that has the focus, so this
    // comes first.
    XSetInputFocus(display, window, RevertToPointerRoot, CurrentTime);
    const KeyCode code = XKeysymToKeycode(display, key);
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    // Sends the buffered requests and waits until the server has handled them.
    XSync(display, False);
}

std::optional<Screenshot> screenshotWhen(const XServer& x, Window window,
                                         std::chrono::seconds patience,
                                         const std::function<bool(const Screenshot&)>& wanted) {
    for (auto deadline = Clock::now() + patience; Clock::now() < deadline;) {
        // Throws if the window is gone, which ends the wait at once.
        Screenshot shot = takeScreenshot(x.connection(), window);
        if (wanted(shot)) {
            return shot;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return std::nullopt;
}
