/*
 * Builds the `watch` subcommand: CLI11 fills a WatchOptions from the command line, and the
 * command's callback then hands it to the function the caller gave.
 */
#include "lab/watch/watch_command.h"

#include <memory>
#include <utility>

namespace lab {

void addWatchCommand(CLI::App& app, std::function<void(const WatchOptions&)> watch) {
    CLI::App* command = app.add_subcommand(
        "watch",
        "Open a window on the training run whose output folder is DIR, going on or finished: "
        "its latest best genome (its champion once it has ended) playing fresh courses with "
        "its network beside, the fitness and species plots, the generation, time, validation, "
        "restarts and why it stopped. Closing the window leaves the run alone. Keys as in play.");
    // Shared, because CLI11 writes into these fields while parsing, after this function has
    // returned; the callback's copy keeps them alive.
    const auto options = std::make_shared<WatchOptions>();
    command->add_option("DIR", options->folder, "The run's output folder (train --out)")
        ->required();
    command
        ->add_option("--seed", options->seed,
                     "Seed of the courses the genome plays (default: drawn unpredictably)")
        ->type_name("S");
    command->callback([options, watch = std::move(watch)] { watch(*options); });
}

}  // namespace lab
