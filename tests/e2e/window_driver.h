#pragma once

// What the window tests do to a program's window on a private X display:
// wait for it, press its keys, look at parts of its screenshots, and keep
// those for people.

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "x_server.h"

struct Region {
    int left, top, right, bottom;  // right and bottom excluded
};

// The pixels of `colour` in `region`, as far as it lies in the shot.
int countOf(const Screenshot& shot, const Region& region, Rgb colour);
// Whether two shots agree on every pixel of `region` (so also on how much
// of it they hold).
bool sameIn(const Screenshot& a, const Screenshot& b, const Region& region);

// Writes the shot as a PNG file; false when it cannot.
bool saveScreenshot(const Screenshot& shot, const std::string& path);
// Kept as NAME.png when ZINDLE_SCREENSHOTS names a folder, for people to
// look at after a run; nothing otherwise.
void keepScreenshot(const Screenshot& shot, const std::string& name);

// The window captioned `caption` once it is shown; nullopt when none is
// within `patience` (a failure, not a measure of speed).
std::optional<Window> waitForWindow(const XServer& x, const std::string& caption,
                                    std::chrono::seconds patience);
// Presses and lets go of `key` in `window`, as a user would.
void pressKey(const XServer& x, Window window, KeySym key);
// The first screenshot for which `wanted` holds; nullopt when none does
// within `patience`.
std::optional<Screenshot> screenshotWhen(const XServer& x, Window window,
                                         std::chrono::seconds patience,
                                         const std::function<bool(const Screenshot&)>& wanted);
