#include "draw/window.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <optional>

#include "draw/draw_error.h"
#include "draw/sdl_error.h"

namespace draw {

Window::Window(const std::string& caption, int width, int height, Fit fit) {
    const std::string subject =
        "window \"" + caption + "\" " + std::to_string(width) + "x" + std::to_string(height);
    // The results of the initialisations are not examined here: a facility
    // that did not come up fails the first step that needs it. Only SDL's
    // own reason would be lost to the next call, so it is kept for the report.
    std::string initFailure;
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        initFailure = SDL_GetError();
    }
    IMG_Init(IMG_INIT_PNG);
    TTF_Init();
    platformUp_ = true;

    // Sized to the screen before it opens, so that it never shows larger;
    // its frame is known only once it is open.
    SDL_Rect usable{};
    const bool fits = fit == Fit::ScreenResizable;
    if (fits && SDL_GetDisplayUsableBounds(0, &usable) == 0) {
        width = std::max(1, std::min(width, usable.w));
        height = std::max(1, std::min(height, usable.h));
    }
    window_ = SDL_CreateWindow("", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height,
                               fits ? SDL_WINDOW_RESIZABLE : 0);
    if (window_ == nullptr) {
        const std::string message = initFailure.empty() ? sdlFailure(subject, "cannot open")
                                                        : subject + ": cannot open: " + initFailure;
        shutDown();
        throw DrawError(message);
    }
    SDL_SetWindowTitle(window_, caption.c_str());

    // By default SDL may back the window surface with a texture of its 2-D
    // renderer, which on X11 recreates the window for OpenGL (a second window
    // appears and the first vanishes) and, without a GPU, presents through
    // software OpenGL at many times the cost. The platform's own framebuffer
    // (shared memory on X11) is what a software-painted surface wants.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (fits) {
        fitToScreen();
    }
    if (!takeSurface()) {
        const std::string message = sdlFailure(subject, "cannot get the drawing surface");
        shutDown();
        throw DrawError(message);
    }
}

std::string Window::videoDriver() const {
    const char* name = SDL_GetCurrentVideoDriver();
    return name != nullptr ? name : "";
}

bool Window::seen() const {
    const std::string driver = videoDriver();
    if (driver != "offscreen" && driver != "dummy" && driver != "evdev") {
        return true;
    }
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    return asked != nullptr && driver == asked;
}

void Window::fitToScreen() {
    const int display = SDL_GetWindowDisplayIndex(window_);
    SDL_Rect usable{};
    if (display < 0 || SDL_GetDisplayUsableBounds(display, &usable) != 0) {
        return;
    }
    int top = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;
    // Not every platform knows the frame's size; then there is none.
    if (SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) != 0) {
        top = left = bottom = right = 0;
    }
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window_, &width, &height);
    const int fittedWidth = std::max(1, std::min(width, usable.w - left - right));
    const int fittedHeight = std::max(1, std::min(height, usable.h - top - bottom));
    if (fittedWidth != width || fittedHeight != height) {
        SDL_SetWindowSize(window_, fittedWidth, fittedHeight);
        SDL_SetWindowPosition(window_, usable.x + left, usable.y + top);
    }
}

bool Window::takeSurface() {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (surface == nullptr) {
        return false;
    }
    surface_ = Surface::view(surface);
    return true;
}

Window::~Window() {
    shutDown();
}

void Window::present() {
    if (SDL_UpdateWindowSurface(window_) != 0) {
        throw DrawError(sdlFailure("window", "cannot present the frame"));
    }
}

namespace {

std::optional<Key> viewerKey(SDL_Keycode code) {
    switch (code) {
        case SDLK_SPACE:
            return Key::Pause;
        case SDLK_RIGHT:
            return Key::Step;
        case SDLK_PLUS:
        case SDLK_EQUALS:
        case SDLK_KP_PLUS:
            return Key::Faster;
        case SDLK_MINUS:
        case SDLK_KP_MINUS:
            return Key::Slower;
        case SDLK_n:
            return Key::Next;
        case SDLK_ESCAPE:
        case SDLK_q:
            return Key::Quit;
        case SDLK_UP:
        case SDLK_PAGEUP:
            return Key::ScrollUp;
        case SDLK_DOWN:
        case SDLK_PAGEDOWN:
            return Key::ScrollDown;
        case SDLK_HOME:
            return Key::ScrollLeft;
        case SDLK_END:
            return Key::ScrollRight;
        default:
            return std::nullopt;
    }
}

}  // namespace

bool Window::closeRequested() {
    return takeInput().closeRequested;
}

WindowInput Window::takeInput() {
    WindowInput input;
    bool resized = false;
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        if (event.type == SDL_QUIT ||
            (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE)) {
            input.closeRequested = true;
        }
        if (event.type == SDL_KEYDOWN) {
            if (const std::optional<Key> key = viewerKey(event.key.keysym.sym)) {
                input.keys.push_back(*key);
            }
        }
        if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            resized = true;
        }
    }
    // Another client (a tiling window manager, say) gave the window a new
    // size, and SDL has dropped the old surface. The frame is painted after
    // this call, so it goes onto the new one; pixels beyond the play field
    // stay black and a smaller window shows a clipped frame. Events are only
    // taken here, so the surface cannot go stale again before the frame is
    // presented.
    if (resized && !takeSurface()) {
        throw DrawError(sdlFailure("window", "cannot get the drawing surface after a resize"));
    }
    return input;
}

void Window::shutDown() {
    surface_ = Surface();
    if (window_ != nullptr) {
        SDL_DestroyWindow(window_);
        window_ = nullptr;
    }
    if (platformUp_) {
        TTF_Quit();
        IMG_Quit();
        SDL_Quit();
        platformUp_ = false;
    }
}

}  // namespace draw
