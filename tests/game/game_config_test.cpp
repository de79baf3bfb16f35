#include "game/game_config.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/scratch_dir.h"

namespace game {

namespace {

std::string shippedText() {
    std::ifstream in(ZINDLE_SHIPPED_CONFIG, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// The shipped configuration followed by comment lines, `bytes` long in all.
std::string paddedTo(std::size_t bytes) {
    std::string text = shippedText();
    while (text.size() < bytes) {
        const std::size_t line = std::min<std::size_t>(bytes - text.size(), 100);
        text += line == 1 ? "\n" : "#" + std::string(line - 2, '-') + "\n";
    }
    return text;
}

std::string write(const ScratchDir& dir, const std::string& name, const std::string& text) {
    const std::string path = dir.file(name);
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

// The window and zindle-lab both read their configuration through
// loadGameConfig, and the engine's own Config::load keeps the same limit: a
// file is taken or refused by its size alike everywhere.
TEST(GameConfig, OneSizeLimitForEveryProgram) {
    constexpr std::size_t limit = neat::kMaxConfigFileBytes;
    ASSERT_EQ(limit, 1048576u);  // what docs/config.md promises
    struct Case {
        std::size_t bytes;
        bool read;
    };
    for (const Case c : {Case{limit - 1, true}, Case{limit, true}, Case{limit + 1, false},
                         Case{1'800'000, false}}) {
        SCOPED_TRACE(c.bytes);
        ScratchDir dir;
        const std::string path = write(dir, "sized.txt", paddedTo(c.bytes));
        ASSERT_EQ(std::filesystem::file_size(path), c.bytes);
        if (c.read) {
            EXPECT_EQ(loadGameConfig(path).text.size(), c.bytes);
            EXPECT_EQ(neat::Config::load(path).run.populationSize, 3000);
            continue;
        }
        const std::string refusal =
            path +
            ": cannot read configuration file (it is larger than the limit of 1048576 bytes)";
        for (const auto& load : {+[](const std::string& p) { loadGameConfig(p); },
                                 +[](const std::string& p) { neat::Config::load(p); }}) {
            try {
                load(path);
                ADD_FAILURE() << "read";
            } catch (const neat::ConfigError& error) {
                EXPECT_EQ(error.what(), refusal);
            }
        }
    }
}

std::string refusalOf(const std::string& path) {
    try {
        loadGameConfig(path);
    } catch (const neat::ConfigError& error) {
        return error.what();
    }
    return "no error";
}

// A fault on a line reads as every other file's does; one of the game's own
// needs has no line to name and names the key.
TEST(GameConfig, RefusalsNameTheFileAndTheLine) {
    ScratchDir dir;
    const std::string bad =
        write(dir, "bad.txt",
              replaced(shippedText(), "population_size = 3000", "population_size = many"));
    EXPECT_EQ(refusalOf(bad), bad +
                                  ": line 11: [run] population_size: expected a whole number in "
                                  "[1, 100000], got 'many'");
    const std::string misfit =
        write(dir, "misfit.txt", replaced(shippedText(), "num_inputs = 4", "num_inputs = 3"));
    EXPECT_EQ(refusalOf(misfit), misfit +
                                     ": [genome] num_inputs: expected 4 (the game feeds four "
                                     "sensor values), got 3");
    const std::string missing = dir.file("missing.txt");
    EXPECT_EQ(refusalOf(missing),
              missing + ": cannot read configuration file (No such file or directory)");
}

// The fingerprint follows the settings, not how the file spells them, while
// the text kept is the file byte for byte (a copy of it is the same file).
TEST(GameConfig, FingerprintFollowsTheSettingsAndTheTextIsTheFile) {
    ScratchDir dir;
    const std::string shipped = shippedText();
    const GameConfig original = loadGameConfig(write(dir, "original.txt", shipped));
    EXPECT_EQ(original.text, shipped);
    struct Case {
        const char* name;
        std::string text;
        bool sameSettings;
    };
    const Case cases[] = {
        {"byte-order mark", "\xEF\xBB\xBF" + shipped, true},
        {"comment and blank line added",
         replaced(shipped, "[genome]\n", "[genome]\n# four sensors\n\n"), true},
        {"spaces around '='", replaced(shipped, "num_inputs = 4", "num_inputs=4"), true},
        {"value changed", replaced(shipped, "elitism = 30", "elitism = 29"), false},
        {"optional key left out", replaced(shipped, "crossover_rate = 0\n", ""), false},
    };
    for (const Case& c : cases) {
        const GameConfig game = loadGameConfig(write(dir, "changed.txt", c.text));
        EXPECT_EQ(game.text, c.text) << c.name;
        EXPECT_EQ(game.fingerprint == original.fingerprint, c.sameSettings) << c.name;
    }
}

}  // namespace

}  // namespace game
