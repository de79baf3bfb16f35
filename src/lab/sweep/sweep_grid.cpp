#include "lab/sweep/sweep_grid.h"

#include <algorithm>
#include <functional>
#include <set>

#include <CLI/CLI.hpp>

#include "files/replace_file.h"
#include "files/result_set.h"
#include "lab/common/game_config.h"
#include "lab/common/lab_error.h"
#include "lab/common/option_numbers.h"
#include "lab/common/text_file.h"
#include "lab/train/train_command.h"
#include "text/number_text.h"

namespace lab {

namespace {

// A grid larger than this is a typing mistake (a seed range of 1-1000000000),
// not a sweep anyone can run.
constexpr std::size_t kMostRuns = 1000000;

std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts(1);
    for (const char c : text) {
        if (c == separator) {
            parts.emplace_back();
        } else {
            parts.back() += c;
        }
    }
    return parts;
}

// Manifest fields are separated by commas and option lists by spaces, so a
// value holding either could not be read back as it was given.
void checkPlainWord(const std::string& word, const std::string& subject) {
    if (word.find_first_of(", \t\r\n\"") != std::string::npos) {
        throw UsageError(subject,
                         "expected values without commas, spaces or quotes, got '" + word + "'");
    }
}

std::string optionName(const std::string& argument) {
    return argument.substr(0, argument.find('='));
}

// Letters, digits, '.', '_' and '-' of `text`, everything else as '_': a
// name that is safe as one folder.
std::string folderSafe(const std::string& text) {
    std::string safe;
    for (const char c : text) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
        safe += plain ? c : '_';
    }
    return safe.empty() || safe[0] == '.' ? "_" + safe : safe;
}

std::string fileStem(const std::string& path) {
    return std::filesystem::path(path).stem().string();
}

}  // namespace

std::vector<std::uint64_t> parseSeeds(const std::string& text) {
    std::vector<std::uint64_t> seeds;
    std::set<std::uint64_t> seen;
    for (const std::string& part : split(text, ',')) {
        const std::size_t dash = part.find('-', 1);
        std::uint64_t first = 0;
        std::uint64_t last = 0;
        if (dash == std::string::npos) {
            first = last = parseSeed("--seeds", part);
        } else {
            first = parseSeed("--seeds", part.substr(0, dash));
            last = parseSeed("--seeds", part.substr(dash + 1));
            if (last < first) {
                throw UsageError("--seeds",
                                 "expected a range FIRST-LAST with FIRST at most LAST, "
                                 "got '" +
                                     part + "'");
            }
        }
        if (last - first >= kMostRuns) {
            throw UsageError("--seeds", "expected at most " + std::to_string(kMostRuns) +
                                            " seeds in a range, got '" + part + "'");
        }
        for (std::uint64_t seed = first;; ++seed) {
            if (!seen.insert(seed).second) {
                throw UsageError(
                    "--seeds", "expected every seed once, got " + std::to_string(seed) + " twice");
            }
            seeds.push_back(seed);
            if (seed == last) {
                break;
            }
        }
    }
    return seeds;
}

OptionValues parseSet(const std::string& text) {
    const std::size_t equals = text.find('=');
    const std::string form = "OPTION=V1,V2 (a train option and its values), got '" + text + "'";
    if (equals == std::string::npos || equals == 0 || equals + 1 == text.size()) {
        throw UsageError("--set", "expected " + form);
    }
    OptionValues set;
    set.option = text.substr(0, equals);
    if (set.option.rfind("--", 0) != 0) {
        set.option = "--" + set.option;
    }
    for (const std::string& value : split(text.substr(equals + 1), ',')) {
        if (value.empty()) {
            throw UsageError("--set", "expected " + form);
        }
        checkPlainWord(value, "--set " + set.option);
        set.values.push_back(value);
    }
    return set;
}

void checkTrainArguments(const std::vector<std::string>& arguments, const std::string& subject) {
    for (const std::string& argument : arguments) {
        const std::string name = optionName(argument);
        if (name == "--config" || name == "--seed" || name == "--out" || name == "--resume") {
            throw UsageError(subject, "expected options the sweep does not set itself, got " +
                                          name +
                                          " (the sweep gives every run its configuration, "
                                          "seed and folder)");
        }
        checkPlainWord(argument, subject);
    }
    // train's own parser, without the run: what it refuses here it would
    // refuse in every run.
    CLI::App scratch;
    addTrainCommand(scratch, false);
    std::vector<std::string> reversed = {"train"};
    reversed.insert(reversed.end(), arguments.begin(), arguments.end());
    std::reverse(reversed.begin(), reversed.end());
    try {
        scratch.parse(reversed);
    } catch (const CLI::ParseError& error) {
        throw UsageError(subject,
                         std::string("expected options zindle-lab train takes: ") + error.what());
    }
}

SweepPlan planSweep(const SweepRequest& request) {
    const std::vector<std::uint64_t> seeds = parseSeeds(request.seeds);
    std::vector<OptionValues> sets;
    std::set<std::string> setNames;
    for (const std::string& text : request.sets) {
        sets.push_back(parseSet(text));
        if (!setNames.insert(sets.back().option).second) {
            throw UsageError("--set",
                             "expected each option once, got " + sets.back().option + " twice");
        }
    }
    if (request.configs.empty()) {
        throw UsageError("grid", "expected at least one run, got none (give --config FILE)");
    }
    for (const std::string& option : request.trainOptions) {
        if (setNames.count(optionName(option)) > 0) {
            throw UsageError("--set", "expected an option given once, got " + optionName(option) +
                                          " both in --set and after --");
        }
    }

    SweepPlan plan;
    std::set<std::string> stems;
    for (const std::string& path : request.configs) {
        stems.insert(fileStem(path));
    }
    const bool stemsUnique = stems.size() == request.configs.size();
    for (std::size_t i = 0; i < request.configs.size(); ++i) {
        const std::string& path = request.configs[i];
        const game::GameConfig game = game::loadGameConfig(path);
        SweepConfig config;
        config.source = path;
        const std::string name =
            (stemsUnique ? "" : std::to_string(i + 1) + "-") + folderSafe(fileStem(path));
        config.copy = std::string(SWEEP_CONFIG_FOLDER) + "/" + name + ".txt";
        config.text = game.text;
        config.fingerprint = text::hexNumber(game.fingerprint);
        plan.configs.push_back(config);
    }

    std::size_t combinations = 1;
    for (const OptionValues& set : sets) {
        combinations *= set.values.size();
        if (combinations * seeds.size() * plan.configs.size() > kMostRuns) {
            throw UsageError("grid", "expected at most " + std::to_string(kMostRuns) + " runs");
        }
    }
    std::set<std::string> variants;
    for (std::size_t c = 0; c < plan.configs.size(); ++c) {
        const SweepConfig& config = plan.configs[c];
        for (std::size_t combination = 0; combination < combinations; ++combination) {
            std::vector<std::string> varied;
            std::string variant = fileStem(config.copy);
            std::size_t rest = combination;
            std::vector<std::size_t> choice(sets.size());
            for (std::size_t s = sets.size(); s-- > 0;) {
                choice[s] = rest % sets[s].values.size();
                rest /= sets[s].values.size();
            }
            for (std::size_t s = 0; s < sets.size(); ++s) {
                const std::string& value = sets[s].values[choice[s]];
                varied.push_back(sets[s].option);
                varied.push_back(value);
                variant += "_" + folderSafe(sets[s].option.substr(2) + "-" + value);
            }
            for (int k = 2; !variants.insert(variant).second; ++k) {
                variant += "-" + std::to_string(k);
            }
            std::vector<std::string> options = varied;
            options.insert(options.end(), request.trainOptions.begin(), request.trainOptions.end());
            checkTrainArguments(options, sets.empty() ? "-- TRAIN-OPTIONS" : "--set");
            for (const std::uint64_t seed : seeds) {
                SweepRun run;
                run.index = static_cast<int>(plan.runs.size());
                run.variant = variant;
                run.config = config.copy;
                run.fingerprint = config.fingerprint;
                std::string variedText;
                for (const std::string& word : varied) {
                    variedText += (variedText.empty() ? "" : " ") + word;
                }
                run.varied = variedText;
                run.options = options;
                run.seed = seed;
                run.folder =
                    std::string(SWEEP_RUN_FOLDER) + "/" + variant + "/seed-" + std::to_string(seed);
                plan.runs.push_back(run);
            }
        }
    }
    if (plan.runs.empty()) {
        throw UsageError("grid", "expected at least one run, got none");
    }
    return plan;
}

void layOutSweep(const std::filesystem::path& sweep, const SweepPlan& plan) {
    const std::filesystem::path manifest = sweep / SWEEP_MANIFEST_FILE;
    const std::string text = manifestText(plan.runs);
    std::error_code error;
    if (std::filesystem::exists(manifest, error)) {
        const std::string earlier =
            readTextFile(manifest.string(), "a sweep's manifest (made by zindle-lab sweep)");
        if (earlier != text) {
            throw LabError(manifest.string(),
                           "expected the manifest of this grid, got another grid's (the "
                           "configurations, seeds or options differ); give a new --out");
        }
    }
    for (const char* folder :
         {SWEEP_CONFIG_FOLDER, SWEEP_RUN_FOLDER, SWEEP_STATUS_FOLDER, SWEEP_LOG_FOLDER}) {
        std::filesystem::create_directories(sweep / folder, error);
        if (error || !std::filesystem::is_directory(sweep / folder)) {
            throw LabError((sweep / folder).string(),
                           "expected a folder the sweep can write into" +
                               (error ? ": " + error.message() : std::string()));
        }
    }
    files::ResultSet configs(sweep / SWEEP_CONFIG_FOLDER);
    for (const SweepConfig& config : plan.configs) {
        configs.add(std::filesystem::path(config.copy).filename().string(), config.text);
    }
    configs.commit();
    files::replaceFileWhole(manifest.string(), text);
}

}  // namespace lab
