/*
 * Builds the `play` subcommand and its help, which is assembled at registration from the display's
 * speed names and the window's key table, so it follows changes to either. Parsing fills one
 * options struct, and the command's callback then passes it to the caller's `play`.
 */
#include "lab/play/play_command.h"

#include <memory>
#include <string>
#include <utility>

#include "display/watch_pace.h"
#include "draw/window.h"
#include "playfield/constants.h"

namespace lab {

namespace {

// The help, its numbers and names taken from where the window gets them.
std::string playHelp() {
    std::string speeds;
    for (const char* name : display::SPEED_NAMES) {
        // The list is empty only before the first name, so names A and B give "A, B" with no stray
        // comma.
        speeds += (speeds.empty() ? "" : ", ") + std::string(name);
    }
    std::string keys;
    for (const draw::KeyName& key : draw::KEY_NAMES) {
        keys += (keys.empty() ? "" : ", ") + std::string(key.keys) + " " + key.does;
    }
    // The closing and Right-key remarks are fixed text, to be kept in step by hand.
    return "Watch a saved genome in the window at " + std::to_string(display::FRAMES_PER_SECOND) +
           " frames per second, a new course whenever its ball is out, with its network at work "
           "beside the game. The window fits the screen and may be resized. Speeds: " +
           speeds + ". Keys: " + keys +
           " (closing the window quits too; Right steps while paused).";
}

}  // namespace

void addPlayCommand(CLI::App& app, std::function<void(const PlayOptions&)> play) {
    CLI::App* command = app.add_subcommand("play", playHelp());
    // Parsing writes into this struct after the function has returned; the callback's shared
    // pointer keeps it alive until then.
    const auto options = std::make_shared<PlayOptions>();
    addGenomeChoiceOptions(*command, options->genome);
    command->add_flag("--no-network", options->noNetwork,
                      "Show only the game, in a " + std::to_string(playfield::WINDOW_WIDTH) +
                          " x " + std::to_string(playfield::WINDOW_HEIGHT) +
                          " window, without the network panel.");
    command->callback([options, play = std::move(play)] { play(*options); });
}

}  // namespace lab
