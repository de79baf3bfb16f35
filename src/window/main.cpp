#include <exception>
#include <filesystem>
#include <iostream>
#include <string>

#include "display/display.h"
#include "files/standard_descriptors.h"
#include "game/game_config.h"
#include "game/shipped_files.h"
#include "random/random_source.h"
#include "window/failure_line.h"
#include "window/session.h"
#include "window/training_run.h"

int main() {
    // Before the window's connection or any file could take descriptor 1 or 2
    // and receive the reports meant for the terminal.
    files::openClosedStandardDescriptors();
    std::string activity = "opening the window";
    try {
        // The window and the font come up before anything else is read.
        display::Display display;
        RandomSource obstacleRandom;
        window::Session session{display, obstacleRandom, -1};
        activity = "finding the folder that holds the program";
        // The configuration travels with the program, whatever the working
        // directory.
        const std::filesystem::path config_path = game::shippedFilePath(game::WINDOW_CONFIG_FILE);
        try {
            window::run(config_path.string(), session);
        } catch (...) {
            activity = session.activity;
            throw;
        }
        // Also where a run ends that the user stopped by closing the window;
        // the window and the platform go down as `display` goes out of scope.
        return 0;
    } catch (...) {
        std::cerr << window::failureLine(std::current_exception(), activity) << '\n';
        return 1;
    }
}
