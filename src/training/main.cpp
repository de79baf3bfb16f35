#include <exception>
#include <filesystem>
#include <iostream>

#include "display/display.h"
#include "random/random_source.h"
#include "training/session.h"
#include "training/training_run.h"

namespace {

// The configuration travels with the program, whatever the working directory.
std::filesystem::path programDirectory() {
    return std::filesystem::canonical("/proc/self/exe").parent_path();
}

}  // namespace

int main() {
    try {
        // The window and the font come up before anything else is read.
        Display display;
        RandomSource obstacleRandom;
        Session session{display, obstacleRandom, -1};
        const std::filesystem::path config_path = programDirectory() / "config-params.txt";
        run(config_path.string(), session);
        return 0;
    } catch (const std::exception& error) {
        std::cerr << "zindle: " << error.what() << '\n';
        return 1;
    }
}
