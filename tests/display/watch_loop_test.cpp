/*
 * Plays generations through the display loop and checks how many frames are played, what is shown
 * and how the loop ends. Key presses travel as SDL events: the first test queues them before the
 * loop starts, the others push them from the callback given to the loop, which ties a press to a
 * particular frame. Worlds built from equal genomes and equal seeds play alike, so a second world
 * stepped by hand can supply the expected picture.
 */
#include "display/watch_loop.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "display/frame.h"
#include "game/generation_world.h"
#include "playfield/floor.h"
#include "support/known_genomes.h"

namespace display {

namespace {

const std::string FLOOR_PNG = ZINDLE_FLOOR_PNG;

// SDL copies the event into its queue, so pushing a local variable is enough; the loop meets the
// key when it next reads its input.
void push(SDL_Keycode key) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = key;
    SDL_PushEvent(&event);
}

void pushQuit() {
    SDL_Event event{};
    event.type = SDL_QUIT;
    SDL_PushEvent(&event);
}

class WatchLoopTest : public ::testing::Test {
  protected:
    neat::Config config = gameConfig();
    std::vector<neat::Genome> genomes = {neverJumps(1), jumpsBelowRow(2, 300.0)};
    neat::GenomeList list() {
        neat::GenomeList list;
        for (neat::Genome& genome : genomes) {
            // Each entry points into the fixture's genomes, so that vector must not grow while a
            // list is in use. The first test also reads a fitness back from genomes after the
            // play.
            list.emplace_back(genome.key, &genome);
        }
        return list;
    }
};

// The training run's loop takes no keys: whatever is pressed, it plays every
// frame of the generation and leaves the window with the last frame, the
// same as a world played alongside it shows.
TEST_F(WatchLoopTest, TheTrainingLoopIgnoresKeysAndShowsEveryFrame) {
    Display display;
    RandomSource watchedRandom(11);
    // The seed is the same but the source is separate: two worlds drawing from one source would
    // take numbers from each other and play differently.
    RandomSource referenceRandom(11);
    const neat::GenomeList genomeList = list();
    game::GenerationWorld watched(genomeList, config, watchedRandom);
    playfield::Floor floor(FLOOR_PNG);
    // If the training loop obeyed q or escape, it would end with Quit instead of BallsOut; an
    // obeyed n would give NextCourse.
    for (SDL_Keycode key : {SDLK_SPACE, SDLK_n, SDLK_q, SDLK_ESCAPE}) {
        push(key);
    }
    WatchLoop loop(display);
    EXPECT_EQ(loop.watch(watched, floor, 3, GENERATION_LABEL), WatchEnd::BallsOut);

    // Fresh genomes keep the two results apart. With the fixture's own genomes in both worlds, the
    // fitness comparison below would compare a value with itself.
    std::vector<neat::Genome> again = {neverJumps(1), jumpsBelowRow(2, 300.0)};
    const neat::GenomeList againList = {{1, &again[0]}, {2, &again[1]}};
    game::GenerationWorld reference(againList, config, referenceRandom);
    playfield::Floor referenceFloor(FLOOR_PNG);
    double fitness = 0.0;
    // The floor moves once per step and fitness keeps the value of the last step, so both match
    // the final frame when the expected picture is composed.
    while (reference.ballsLeft() > 0) {
        fitness = reference.step();
        referenceFloor.update();
    }
    EXPECT_EQ(watched.frameCount(), reference.frameCount());
    EXPECT_EQ(genomes[1].fitness, again[1].fitness);
    draw::Surface expected(1000, 600);
    composeFrame(expected, display.font(), reference.obstacles(), reference.balls(), referenceFloor,
                 3, fitness);
    for (int y = 0; y < 600; ++y) {
        for (int x = 0; x < 1000; ++x) {
            // ASSERT ends the test at the first wrong pixel; EXPECT could report up to 600,000 of
            // them.
            ASSERT_EQ(display.window().pixel(x, y), expected.pixel(x, y)) << x << "," << y;
        }
    }
}

// A viewer's loop, its keys pressed from what it draws beside the play
// field (called once for every frame shown): the frames played follow the
// keys exactly.
TEST_F(WatchLoopTest, AViewersLoopPausesStepsAndEndsOnItsKeys) {
    struct Case {
        const char* name;
        // Keys to press after the frame shown with this many frames played
        // (the n-th call for the same count: a frame shown again).
        std::map<std::pair<long, int>, std::vector<SDL_Keycode>> keys;
        WatchEnd end;
        // The world's frame count once the loop has returned.
        long frames;
        bool paused;
    };
    // In the stepping case, space pressed at {4, 0} makes the loop show frame 4 again, so the
    // first right arrow is looked up under {4, 1}. The arrows then lead to frames 5, 6 and 7, and
    // the two queued together at frame 6 must not carry the count past 7.
    const std::vector<Case> cases = {
        {"q after 5 frames", {{{5, 0}, {SDLK_q}}}, WatchEnd::Quit, 5, false},
        {"escape", {{{2, 0}, {SDLK_ESCAPE}}}, WatchEnd::Quit, 2, false},
        {"n", {{{7, 0}, {SDLK_n}}}, WatchEnd::NextCourse, 7, false},
        // Paused after frame 4 (shown again as paused), three steps, quit.
        {"pause, step three frames",
         {{{4, 0}, {SDLK_SPACE}},
          {{4, 1}, {SDLK_RIGHT}},
          {{5, 0}, {SDLK_RIGHT}},
          {{6, 0}, {SDLK_RIGHT, SDLK_RIGHT}},
          {{7, 0}, {SDLK_q}}},
         WatchEnd::Quit,
         7,
         true},
        // Paused, resumed, runs on until quit.
        {"pause and resume",
         {{{3, 0}, {SDLK_SPACE}}, {{3, 1}, {SDLK_SPACE}}, {{9, 0}, {SDLK_q}}},
         WatchEnd::Quit,
         9,
         false},
        {"closing the window", {{{2, 0}, {}}}, WatchEnd::Quit, 2, false},
    };
    Display display;
    for (const Case& c : cases) {
        RandomSource random(5);
        const neat::GenomeList genomeList = list();
        game::GenerationWorld world(genomeList, config, random);
        playfield::Floor floor(FLOOR_PNG);
        // Counts the showings of each frame count. It is new for each case, since a count left
        // from an earlier case would make the lookup of {n, 0} miss.
        std::map<long, int> shown;
        WatchLoop loop(display,
                       [&](draw::Surface&, const game::GenerationWorld& played, const WatchLoop&) {
                           const long frames = played.frameCount();
                           // A missing entry starts at 0 and the old value is taken, so the first
                           // showing gives 0 and a repeat gives 1.
                           const int time = shown[frames]++;
                           const auto pressed = c.keys.find({frames, time});
                           if (pressed == c.keys.end()) {
                               return;
                           }
                           for (SDL_Keycode key : pressed->second) {
                               push(key);
                           }
                           // An empty key list marks the case that closes the window: it sends a
                           // quit event in place of a key.
                           if (pressed->second.empty() && frames == 2) {
                               pushQuit();
                           }
                       });
        EXPECT_EQ(loop.watch(world, floor, 1, "Course: "), c.end) << c.name;
        EXPECT_EQ(world.frameCount(), c.frames) << c.name;
        EXPECT_EQ(loop.paused(), c.paused) << c.name;
    }
}

// The speed name is recorded before the next key is pushed, so entry i is the speed after i
// presses. Eight keys therefore give nine names, and the ninth call pushes q to end the loop.
TEST_F(WatchLoopTest, PlusAndMinusStepThroughTheSpeeds) {
    Display display;
    RandomSource random(5);
    const neat::GenomeList genomeList = list();
    std::vector<std::string> seen;
    const std::vector<SDL_Keycode> keys = {SDLK_PLUS,  SDLK_EQUALS, SDLK_KP_PLUS,  SDLK_PLUS,
                                           SDLK_MINUS, SDLK_MINUS,  SDLK_KP_MINUS, SDLK_MINUS};
    std::size_t next = 0;
    WatchLoop loop(display,
                   [&](draw::Surface&, const game::GenerationWorld&, const WatchLoop& shown) {
                       seen.push_back(shown.speedName());
                       push(next < keys.size() ? keys[next++] : SDLK_q);
                   });
    game::GenerationWorld world(genomeList, config, random);
    playfield::Floor floor(FLOOR_PNG);
    EXPECT_EQ(loop.watch(world, floor, 1, "Course: "), WatchEnd::Quit);
    // The names repeat at both ends: a fourth plus stays at the fastest speed and a fourth minus
    // stays at 1x.
    const std::vector<std::string> expected = {
        "1x", "2x", "4x", "as fast as possible", "as fast as possible", "4x", "2x", "1x", "1x"};
    EXPECT_EQ(seen, expected);
}

}  // namespace

}  // namespace display
