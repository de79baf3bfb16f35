#include "game/game_config.h"

#include <sstream>

#include "game/config_fit.h"
#include "text/checksum_line.h"
#include "text/shown_text.h"

namespace game {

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
    // The settings alone: each line without blanks, comments and empty
    // lines left out, each ended by a line break.
    std::string settings;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        const std::string kept = text::trimmed(line, " \t\r");
        if (kept.empty() || kept[0] == '#' || kept[0] == ';') {
            continue;
        }
        for (const char c : kept) {
            if (c != ' ' && c != '\t') {
                settings += c;
            }
        }
        settings += '\n';
    }
    return text::fnv1a64(settings);
}

}  // namespace game
