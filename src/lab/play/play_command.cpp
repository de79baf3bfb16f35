#include "lab/play/play_command.h"

#include <memory>
#include <utility>

namespace lab {

void addPlayCommand(CLI::App& app, std::function<void(const PlayOptions&)> play) {
    CLI::App* command = app.add_subcommand(
        "play",
        "Watch a saved genome in the window at 200 frames per second, a new course whenever its "
        "ball is out, with its network at work beside the game. Keys: Space pauses and resumes, "
        "Right plays one frame while paused, + and - change the speed (1x, 2x, 4x, as fast as "
        "possible), N starts the next course, Escape or Q quits (as closing the window does).");
    const auto options = std::make_shared<PlayOptions>();
    addGenomeChoiceOptions(*command, options->genome);
    command->add_flag("--no-network", options->noNetwork,
                      "Show only the game, in a 1000 x 600 window, without the network panel.");
    command->callback([options, play = std::move(play)] { play(*options); });
}

}  // namespace lab
