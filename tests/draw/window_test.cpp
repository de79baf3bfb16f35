/*
 * Opens real windows and checks their surface, their behaviour after a resize, and how pending SDL
 * events turn into close requests and viewer keys. Events are pushed into SDL's one global queue,
 * so the event tests empty it before each case and check afterwards that nothing was left behind.
 */
#include "draw/window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "draw/shapes.h"

#include <vector>

namespace {

// Runs under SDL's dummy video driver (set for every registered test).

TEST(Window, SurfaceHasTheRequestedSizeAndCanBePresented) {
    draw::Window window("Zindle", 1000, 600);
    EXPECT_EQ(window.surface().width(), 1000);
    EXPECT_EQ(window.surface().height(), 600);
    draw::filledRect(window.surface(), 10, 10, 5, 5, draw::RED);
    EXPECT_EQ(window.surface().pixel(12, 12), draw::RED);
    EXPECT_NO_THROW(window.present());
}

// Finds the window through SDL's ids, which start at 1, and returns the lowest one in use below
// 64, or null. The test using it must have just one window open. The pointer still belongs to that
// window, so the caller must not destroy it.
SDL_Window* onlyWindow() {
    for (Uint32 id = 1; id < 64; ++id) {
        if (SDL_Window* window = SDL_GetWindowFromID(id)) {
            return window;
        }
    }
    return nullptr;
}

// What a tiling window manager does to the window, as SDL reports it.
TEST(Window, ResizedFromOutsideItPaintsAndPresentsOnTheNewSurface) {
    draw::Window window("Zindle", 1000, 600);
    SDL_Window* raw = onlyWindow();
    ASSERT_NE(raw, nullptr);
    struct Size {
        int width, height;
    };
    // Shrinks, grows and then returns to the first size, so both directions of change are covered.
    for (const Size size : {Size{700, 450}, Size{1200, 800}, Size{1000, 600}}) {
        SDL_SetWindowSize(raw, size.width, size.height);
        // Takes the events of the resize off the queue; none of them may count as a request to
        // close.
        EXPECT_FALSE(window.closeRequested());
        // SDL invalidates a window's surface when the size changes, so the surface is asked for
        // again after each resize and never kept from before.
        EXPECT_EQ(window.surface().width(), size.width);
        EXPECT_EQ(window.surface().height(), size.height);
        draw::filledRect(window.surface(), size.width - 5, size.height - 5, 5, 5, draw::RED);
        // The very last pixel: at 1200 x 800 it is (1199, 799), which lies outside the window's
        // first size.
        EXPECT_EQ(window.surface().pixel(size.width - 1, size.height - 1), draw::RED);
        EXPECT_NO_THROW(window.present()) << size.width << "x" << size.height;
    }
}

SDL_Event quitEvent() {
    SDL_Event event{};
    event.type = SDL_QUIT;
    return event;
}

SDL_Event windowEvent(Uint8 what) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = what;
    return event;
}

SDL_Event keyEvent() {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = SDLK_ESCAPE;
    return event;
}

TEST(Window, CloseRequestIsFoundAmongAllPendingEventsWhichAreThenGone) {
    struct Case {
        const char* name;
        std::vector<SDL_Event> events;
        bool close;
    };
    const std::vector<Case> cases = {
        {"nothing pending", {}, false},
        {"quit", {quitEvent()}, true},
        {"window close", {windowEvent(SDL_WINDOWEVENT_CLOSE)}, true},
        {"quit behind other events",
         {keyEvent(), windowEvent(SDL_WINDOWEVENT_MOVED), quitEvent()},
         true},
        {"quit before other events", {quitEvent(), keyEvent(), keyEvent()}, true},
        {"keys and window changes only", {keyEvent(), windowEvent(SDL_WINDOWEVENT_MOVED)}, false},
    };
    draw::Window window("Zindle", 1000, 600);
    for (const Case& c : cases) {
        window.closeRequested();  // start from an empty queue
        // A copy is taken because SDL_PushEvent wants a pointer to a non-const event and the cases
        // are const.
        for (SDL_Event event : c.events) {
            // SDL returns 1 for a queued event, 0 for one that was filtered out and a negative
            // number on error, so only 1 will do.
            ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
        }
        EXPECT_EQ(window.closeRequested(), c.close) << c.name;
        // The second call must find nothing: the first has to read on past a quit event to the end
        // of the queue, and the request is reported once, not remembered.
        EXPECT_FALSE(window.closeRequested()) << c.name << ": events left in the queue";
    }
}

// The type can be replaced by SDL_KEYUP to make a release of the same key, which must not count as
// a press.
SDL_Event keyDown(SDL_Keycode code, Uint32 type = SDL_KEYDOWN) {
    SDL_Event event{};
    event.type = type;
    event.key.keysym.sym = code;
    return event;
}

TEST(Window, TakesTheViewersKeysInOrderAndDropsOthers) {
    using draw::Key;
    struct Case {
        const char* name;
        std::vector<SDL_Event> events;
        std::vector<Key> keys;
        bool close;
    };
    // Escape and q both give Quit and are not merged, so pressing both yields two entries. A close
    // request is reported beside the keys, not among them, and does not stop the reading: the
    // space pushed after it still arrives as Pause.
    const std::vector<Case> cases = {
        {"each key",
         {keyDown(SDLK_SPACE), keyDown(SDLK_RIGHT), keyDown(SDLK_PLUS), keyDown(SDLK_MINUS),
          keyDown(SDLK_n), keyDown(SDLK_ESCAPE), keyDown(SDLK_q)},
         {Key::Pause, Key::Step, Key::Faster, Key::Slower, Key::Next, Key::Quit, Key::Quit},
         false},
        {"+ without shift and on the keypad",
         {keyDown(SDLK_EQUALS), keyDown(SDLK_KP_PLUS), keyDown(SDLK_KP_MINUS)},
         {Key::Faster, Key::Faster, Key::Slower},
         false},
        {"releases and other keys dropped",
         {keyDown(SDLK_SPACE, SDL_KEYUP), keyDown(SDLK_a), keyDown(SDLK_LEFT)},
         {},
         false},
        {"a close request among keys",
         {keyDown(SDLK_n), quitEvent(), keyDown(SDLK_SPACE)},
         {Key::Next, Key::Pause},
         true},
    };
    draw::Window window("Zindle", 1000, 600);
    for (const Case& c : cases) {
        window.takeInput();  // start from an empty queue
        for (SDL_Event event : c.events) {
            ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
        }
        const draw::WindowInput input = window.takeInput();
        EXPECT_EQ(input.keys, c.keys) << c.name;
        EXPECT_EQ(input.closeRequested, c.close) << c.name;
        EXPECT_TRUE(window.takeInput().keys.empty()) << c.name << ": events left in the queue";
    }
}

TEST(Window, CanBeOpenedAgainAfterShutDown) {
    {
        draw::Window first("Zindle", 200, 100);
        first.shutDown();
        // Shutting down twice must do no harm, and the destructor then runs on a window already
        // shut down. The inner scope ends all this before the second window opens, which must find
        // SDL usable again.
        first.shutDown();
    }
    draw::Window second("Zindle", 1000, 600);
    EXPECT_EQ(second.surface().width(), 1000);
}

}  // namespace
