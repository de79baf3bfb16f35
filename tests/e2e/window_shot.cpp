// window_shot DISPLAY CAPTION OUT.png: saves the window captioned CAPTION
// on the X display DISPLAY as a PNG file, for the documentation's figures
// (scripts/make-doc-figures.sh). Waits up to a minute for the window.
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>

#include "window_driver.h"
#include "x_server.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: window_shot DISPLAY CAPTION OUT.png\n");
        return 2;
    }
    ::Display* display = XOpenDisplay(argv[1]);
    if (display == nullptr) {
        std::fprintf(stderr, "window_shot: cannot open display %s\n", argv[1]);
        return 1;
    }
    std::optional<Window> window;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!(window = findWindowByName(display, argv[2])) &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (!window) {
        std::fprintf(stderr, "window_shot: no window captioned \"%s\"\n", argv[2]);
        return 1;
    }
    const Screenshot shot = takeScreenshot(display, *window);
    const bool saved = saveScreenshot(shot, argv[3]);
    XCloseDisplay(display);
    if (!saved) {
        std::fprintf(stderr, "window_shot: cannot write %s\n", argv[3]);
        return 1;
    }
    std::printf("%s: %d x %d\n", argv[3], shot.width, shot.height);
    return 0;
}
