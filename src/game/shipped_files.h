#pragma once

#include <string>

// The files shipped beside the programs, in the folder that holds them
// (files::programFolder): the configurations the window and the lab's
// recipe read unless told otherwise.

namespace game {

// The window's configuration; zindle-lab ships it too, and score and play
// read it unless told otherwise.
constexpr const char* WINDOW_CONFIG_FILE = "config-params.txt";
// The configuration of the lab's training recipe.
constexpr const char* LAB_CONFIG_FILE = "lab-params.txt";

// The path of `file` in the folder that holds the running program.
std::string shippedFilePath(const char* file);

}  // namespace game
