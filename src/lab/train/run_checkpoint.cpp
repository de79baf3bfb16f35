#include "lab/train/run_checkpoint.h"

#include <charconv>
#include <cstdio>
#include <random>
#include <sstream>
#include <system_error>
#include <vector>

#include "lab/common/lab_error.h"
#include "lab/common/text_file.h"
#include "neat/evolution/checkpoint.h"

namespace {

constexpr const char* kMagic = "zindle-lab checkpoint 1";

std::string hex(std::uint64_t value) {
    char buffer[17];
    std::snprintf(buffer, sizeof buffer, "%016llx", static_cast<unsigned long long>(value));
    return buffer;
}

class HeaderReader {
  public:
    HeaderReader(const std::string& path, const std::string& text) : path_(path), in_(text) {}

    [[noreturn]] void fail(const std::string& expected) const {
        throw LabError(path_, "line " + std::to_string(line_) + ": expected " + expected);
    }

    // The value after `key` on the next line.
    std::string value(const std::string& key, const std::string& form) {
        std::string line;
        ++line_;
        if (!std::getline(in_, line)) {
            fail(form + " (the file ends early)");
        }
        const std::string prefix = key + " ";
        if (line.rfind(prefix, 0) != 0) {
            fail(form);
        }
        return line.substr(prefix.size());
    }

    template <typename T>
    T number(const std::string& key, const std::string& form, int base = 10) {
        const std::string text = value(key, form);
        T result{};
        const auto parsed = std::from_chars(text.data(), text.data() + text.size(), result, base);
        if (parsed.ec != std::errc() || parsed.ptr != text.data() + text.size()) {
            fail(form);
        }
        return result;
    }

    int line() const { return line_; }
    std::string rest() {
        std::ostringstream text;
        text << in_.rdbuf();
        return text.str();
    }

  private:
    std::string path_;
    std::istringstream in_;
    int line_ = 0;
};

}  // namespace

std::string writeRunCheckpoint(const RunState& run, const GameConfig& game,
                               const RandomSource& courseRandom, const neat::Population& population,
                               const neat::StatisticsReporter& stats) {
    std::ostringstream out;
    out << kMagic << "\n";
    out << "config " << hex(game.fingerprint) << "\n";
    out << "seed " << run.seed << "\n";
    out << "courses " << run.courses << "\n";
    out << "max-frames " << run.maxFrames << "\n";
    out << "played " << run.played << "\n";
    out << "solved " << (run.solved ? 1 : 0) << "\n";
    out << "course-random " << courseRandom.engine() << "\n";
    out << neat::writeEngineState(population, stats);
    return out.str();
}

RunState readRunCheckpoint(const std::string& path, const GameConfig& game,
                           RandomSource& courseRandom, neat::Population& population,
                           neat::StatisticsReporter& stats) {
    HeaderReader reader(path, readTextFile(path, "a zindle-lab checkpoint"));
    RunState run;
    if (reader.value("zindle-lab", "'" + std::string(kMagic) + "'") != "checkpoint 1") {
        reader.fail("'" + std::string(kMagic) + "'");
    }
    const std::string fingerprint = reader.value("config", "'config <fingerprint>'");
    if (fingerprint != hex(game.fingerprint)) {
        reader.fail("a checkpoint of the configuration " + game.path + " (fingerprint " +
                    hex(game.fingerprint) + "), got one of fingerprint " + fingerprint);
    }
    run.seed = reader.number<std::uint64_t>("seed", "'seed <number>'");
    run.courses = reader.number<int>("courses", "'courses <number of at least 1>'");
    if (run.courses < 1) {
        reader.fail("'courses <number of at least 1>'");
    }
    run.maxFrames = reader.number<long>("max-frames", "'max-frames <number of at least 1>'");
    if (run.maxFrames < 1) {
        reader.fail("'max-frames <number of at least 1>'");
    }
    run.played = reader.number<int>("played", "'played <generations>'");
    if (run.played < 0) {
        reader.fail("'played <generations>'");
    }
    const int solved = reader.number<int>("solved", "'solved 0|1'");
    if (solved != 0 && solved != 1) {
        reader.fail("'solved 0|1'");
    }
    run.solved = solved == 1;
    {
        const std::string form = "'course-random <random engine state>'";
        std::istringstream words(reader.value("course-random", form));
        std::vector<std::string> tokens;
        for (std::string word; words >> word;) {
            tokens.push_back(word);
        }
        constexpr std::size_t stateSize = std::mt19937_64::state_size;
        if (tokens.size() != stateSize + 1) {
            reader.fail(form);
        }
        for (std::size_t i = 0; i < tokens.size(); ++i) {
            unsigned long long word = 0;
            const std::string& token = tokens[i];
            const auto parsed = std::from_chars(token.data(), token.data() + token.size(), word);
            if (parsed.ec != std::errc() || parsed.ptr != token.data() + token.size() ||
                (i == stateSize && word > stateSize)) {
                reader.fail(form);
            }
        }
        std::ostringstream joined;
        for (const std::string& token : tokens) {
            joined << token << ' ';
        }
        std::istringstream state(joined.str());
        state >> courseRandom.engine();
        if (state.fail()) {
            reader.fail(form);
        }
    }
    try {
        neat::readEngineState(reader.rest(), reader.line() + 1, population, stats);
    } catch (const neat::CheckpointError& error) {
        throw LabError(path, error.what());
    }
    return run;
}
