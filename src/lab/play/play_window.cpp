#include "lab/play/play_window.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "display/display.h"
#include "display/watch_loop.h"
#include "draw/font.h"
#include "draw/picture.h"
#include "files/program_folder.h"
#include "files/standard_descriptors.h"
#include "game/generation_world.h"
#include "lab/common/display_check.h"
#include "lab/common/genome_choice.h"
#include "lab/common/lab_error.h"
#include "lab/common/network_layout.h"
#include "lab/common/option_numbers.h"
#include "lab/play/network_panel.h"
#include "neat/evolution/population.h"
#include "playfield/constants.h"
#include "playfield/floor.h"

namespace lab {

namespace {

// The play field shrinks, down to this share of its size, before the
// panel gives up width.
constexpr double LEAST_PLAY_FIELD_SCALE = 0.45;

// Where the play field and the panel stand in a window of that size: the
// panel keeps its own width while the play field can shrink to make room,
// and takes what is left over beside a play field at its own size.
struct PlayWindowLayout {
    display::PlayFieldPlace playField;
    int panelLeft = 0;
};

PlayWindowLayout layOutWindow(int width, int height) {
    const int leastPlay =
        static_cast<int>(std::lround(LEAST_PLAY_FIELD_SCALE * playfield::WINDOW_WIDTH));
    const int panel = std::clamp(width - leastPlay, std::min(width, NetworkPanel::LEAST_WIDTH),
                                 NetworkPanel::WIDTH);
    const double scale =
        std::min({1.0, static_cast<double>(width - panel) / playfield::WINDOW_WIDTH,
                  static_cast<double>(height) / playfield::WINDOW_HEIGHT});
    PlayWindowLayout layout;
    layout.playField.width =
        std::max(0, static_cast<int>(std::lround(scale * playfield::WINDOW_WIDTH)));
    layout.playField.height =
        std::max(0, static_cast<int>(std::lround(scale * playfield::WINDOW_HEIGHT)));
    layout.panelLeft = layout.playField.width;
    return layout;
}

std::string paceText(const display::WatchLoop& loop) {
    return (loop.paused() ? "paused, speed " : "speed ") + loop.speedName();
}

}  // namespace

void playInWindow(const PlayOptions& options) {
    RandomSource courseRandom =
        options.genome.seed.empty()
            ? RandomSource()
            : RandomSource(courseSeedOf(options.genome, parseSeed("--seed", options.genome.seed)));
    ChosenGenome chosen = loadChosenGenome(options.genome);
    requireNamedDisplay("play");
    const game::GameConfig& game = chosen.game;
    neat::Genome& genome = chosen.genome;
    const std::string picture = playfield::floorPicturePathOrBesideProgram(files::programFolder());

    // Checked before the window opens: a genome too big to draw is played
    // without the panel, at once, instead of holding the window up.
    const bool showNetwork = !options.noNetwork && NetworkPanel::draws(genome);
    if (!options.noNetwork && !showNetwork) {
        std::fprintf(stderr,
                     "zindle-lab: play: the network panel is left out: the genome has more than "
                     "%zu nodes or %zu enabled connections, too many to draw\n",
                     lab::kMostLaidOutNodes, lab::kMostLaidOutLinks);
    }
    // SDL's probes for a display write their own complaints; a failure is
    // told below, or by the window's error, in one line.
    std::optional<files::QuietStandardError> quiet(std::in_place);
    // The window the panel needs is wider than many screens: it opens
    // fitted to the screen and follows the viewer's resizing, the play field
    // shrinking before the panel does.
    display::Display display(
        showNetwork ? playfield::WINDOW_WIDTH + NetworkPanel::WIDTH : playfield::WINDOW_WIDTH,
        showNetwork);
    quiet.reset();
    if (showNetwork) {
        display.placePlayField(
            [](int width, int height) { return layOutWindow(width, height).playField; });
    }
    // A DISPLAY naming a server that is not there passes the check above;
    // SDL then falls back to drawing nowhere, and play would go on unseen.
    if (!display.seen()) {
        throw LabError("play",
                       "expected a display to show the window on, got none that could "
                       "be opened (" +
                           namedDisplays() + "; SDL fell back to its " + display.videoDriver() +
                           " driver)");
    }
    std::optional<draw::Font> panelFont;
    std::optional<draw::Font> panelSmallFont;
    std::optional<NetworkPanel> panel;
    display::WatchLoop::Beside beside;
    if (showNetwork) {
        panelFont.emplace(
            draw::Font::openFamily(NetworkPanel::FONT_FAMILY, NetworkPanel::FONT_SIZE));
        panelSmallFont.emplace(
            draw::Font::openFamily(NetworkPanel::FONT_FAMILY, NetworkPanel::SMALL_FONT_SIZE));
        panel.emplace(genome, game.config.genome, *panelFont, *panelSmallFont);
        beside = [&panel](draw::Surface& window, const game::GenerationWorld& world,
                          const display::WatchLoop& loop) {
            panel->update(world);
            panel->draw(window, layOutWindow(window.width(), window.height()).panelLeft,
                        paceText(loop), loop.scrollDown(), loop.scrollRight());
        };
    } else {
        // Without the panel the pace goes on the status line, but only when it
        // is not the usual one, so that a frame at 1x stays the window's own.
        beside = [&display](draw::Surface& window, const game::GenerationWorld&,
                            const display::WatchLoop& loop) {
            if (loop.paused() || loop.speedName() != "1x") {
                const draw::Picture pace =
                    draw::renderText(display.font(), paceText(loop), draw::Color{255, 255, 255});
                draw::blit(window, pace, playfield::WINDOW_WIDTH - pace.width() - 10,
                           playfield::GAME_HEIGHT);
            }
        };
    }
    display::WatchLoop loop(display, beside);
    const neat::GenomeList one{{genome.key, &genome}};
    // The status lines show the course number where the window shows the
    // generation, and the score of the course so far.
    constexpr const char* COURSE_LABEL = "Course: ";
    for (int course = 1;; ++course) {
        playfield::Floor floor(picture);
        game::GenerationWorld world(one, game.config, courseRandom);
        if (loop.watch(world, floor, course, COURSE_LABEL) == display::WatchEnd::Quit) {
            return;
        }
    }
}

}  // namespace lab
