#pragma once

#include <cstdint>
#include <string>

#include "neat/config/config.h"

// A NEAT configuration for the game, read from one file, with what a run
// needs to recognise it again later.
struct GameConfig {
    std::string path;
    neat::Config config;
    // Changes with every setting of the file, not with its comments or
    // spacing, so a checkpoint is only taken up by the configuration it
    // was made with.
    std::uint64_t fingerprint = 0;
};

// The window's configuration, shipped beside the program as zindle finds its
// own; score and play read it unless told otherwise.
constexpr const char* WINDOW_CONFIG_FILE = "config-params.txt";
// The configuration of the lab's training recipe, shipped beside it too.
constexpr const char* LAB_CONFIG_FILE = "lab-params.txt";

// A configuration shipped beside the program.
std::string defaultConfigPath(const char* file = WINDOW_CONFIG_FILE);

// Reads `path` and checks it fits the game (four inputs, an output,
// feed-forward). Throws neat::ConfigError or LabError naming the file.
GameConfig loadGameConfig(const std::string& path);

// The fingerprint of a configuration text: its lines without comments,
// blank lines or surrounding spaces, hashed (FNV-1a, 64 bits).
std::uint64_t configFingerprint(const std::string& text);
