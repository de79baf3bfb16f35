#include "game/game_config.h"

#include <sstream>

#include "game/config_fit.h"

namespace game {

namespace {

std::string trimmed(const std::string& line) {
    const auto first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos) {
        return "";
    }
    const auto last = line.find_last_not_of(" \t\r");
    return line.substr(first, last - first + 1);
}

}  // namespace

GameConfig loadGameConfig(const std::string& path) {
    GameConfig game;
    game.path = path;
    game.text = neat::readConfigFile(path);
    game.config = neat::Config::parse(game.text, path);
    checkConfigFitsGame(game.config, path);
    // The mark is not a setting: a file saved with it is the same configuration.
    game.fingerprint = configFingerprint(neat::withoutByteOrderMark(game.text));
    return game;
}

std::uint64_t configFingerprint(const std::string& text) {
    std::uint64_t hash = 14695981039346656037ull;
    const auto mix = [&hash](unsigned char byte) {
        hash ^= byte;
        hash *= 1099511628211ull;
    };
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        const std::string kept = trimmed(line);
        if (kept.empty() || kept[0] == '#' || kept[0] == ';') {
            continue;
        }
        for (const char c : kept) {
            if (c != ' ' && c != '\t') {
                mix(static_cast<unsigned char>(c));
            }
        }
        mix('\n');
    }
    return hash;
}

}  // namespace game
