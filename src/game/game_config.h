#pragma once

#include <cstdint>
#include <string>

#include "neat/config/config.h"

namespace game {

// A NEAT configuration for the game, read from one file, with what a run
// needs to recognise it again later.
struct GameConfig {
    std::string path;
    // The file as read, byte-order mark and comments included: what a copy
    // of the configuration must hold to be the same file.
    std::string text;
    neat::Config config;
    // Changes with every setting of the file, not with its comments or
    // spacing, so a checkpoint is only taken up by the configuration it
    // was made with.
    std::uint64_t fingerprint = 0;
};

// The one way a program reads the game's configuration: the file through
// neat::readConfigFile (so the same size limit holds for every program), its
// settings checked by the engine, then against the game (four inputs, an
// output, feed-forward). Throws neat::ConfigError naming the file.
GameConfig loadGameConfig(const std::string& path);

// The fingerprint of a configuration text: its lines without comments,
// blank lines or surrounding spaces, hashed (FNV-1a, 64 bits).
std::uint64_t configFingerprint(const std::string& text);

}  // namespace game
