/*
 * Turns the seeds, varied options and configurations asked for into a numbered list of training
 * runs, and sets up the folder they are played in. planSweep parses seeds and sets, loads the
 * configurations, bounds the grid's size, then crosses configurations, value combinations and
 * seeds. Options are tried on train's own parser, so a bad one is refused while planning instead
 * of in a run. layOutSweep then takes the finished plan and writes the configuration copies and
 * the manifest. The order of runs must be repeatable, because an existing sweep is recognised by
 * its manifest having exactly the same text.
 */
#include "lab/sweep/sweep_grid.h"

#include <algorithm>
#include <functional>
#include <map>
#include <set>

#include <CLI/CLI.hpp>

#include "files/replace_file.h"
#include "files/result_set.h"
#include "game/game_config.h"
#include "lab/common/lab_error.h"
#include "lab/common/option_numbers.h"
#include "lab/common/text_file.h"
#include "lab/sweep/sweep_paths.h"
#include "lab/train/train_command.h"
#include "text/number_text.h"

namespace lab {

namespace {

// A grid larger than this is a typing mistake (a seed range of 1-1000000000),
// not a sweep anyone can run.
constexpr std::size_t kMostRuns = 1000000;
// The manifest is read back whole by every task; it stays well within what
// its reader takes (readTextFile's limit).
constexpr std::size_t kLargestManifest = 64u * 1024u * 1024u;
// A manifest row's fields beside its options: run number, variant, copy,
// fingerprint, seed, folder and separators, at their longest.
constexpr std::size_t kRowBytesBesideOptions = 20 + 3 * 200 + 16 + 20 + 40 + 10;

// Keeps empty parts: "a,,b" gives "a", "" and "b", and an empty text gives one empty part. Callers
// rely on getting at least one part and deal with the empty ones themselves.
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
    checkNoControlCharacters(word, subject);
    if (word.find_first_of(", \"") != std::string::npos) {
        throw UsageError(subject,
                         "expected values without commas, spaces or quotes, got '" + word + "'");
    }
}

// "--rate=0.1" gives "--rate"; without '=' find returns npos and the whole argument comes back.
std::string optionName(const std::string& argument) {
    return argument.substr(0, argument.find('='));
}

// An option of train's that a sweep may give its runs. The sweep sets the
// configuration, seed, folder and threads of every run itself; help and
// version answer no run.
void checkTrainOptionName(const std::string& name, const std::string& subject) {
    // The names refused by hand come before the parser is asked, since train knows them too and
    // the lookup below would let them through without saying why a sweep cannot take them.
    if (name == "--config" || name == "--seed" || name == "--out" || name == "--resume") {
        throw UsageError(subject, "expected options the sweep does not set itself, got " + name +
                                      " (the sweep gives every run its configuration, seed and "
                                      "folder)");
    }
    if (name == "--threads") {
        throw UsageError(subject, "expected options the sweep does not set itself, got " + name +
                                      " (give the sweep's own --threads)");
    }
    if (name == "--replace") {
        throw UsageError(subject, "expected options the sweep does not set itself, got " + name +
                                      " (the sweep replaces only its own unfinished runs)");
    }
    if (name == "--watch") {
        throw UsageError(subject, "expected options that open no window, got " + name +
                                      " (watch a run with zindle-lab watch on its folder)");
    }
    // train registers its options on a throwaway parser and the name is looked up there, so the
    // accepted names follow train's own without a second list to maintain.
    CLI::App scratch;
    addTrainCommand(scratch, false);
    const CLI::Option* option = scratch.get_subcommand("train")->get_option_no_throw(name);
    // Only the long form passes: a short name is refused even when train's parser knows it, which
    // keeps the comparisons by name in planSweep to one spelling.
    if (name == "--help" || name == "-h" || option == nullptr || name.rfind("--", 0) != 0) {
        throw UsageError(subject, "expected options zindle-lab train takes, got '" + name +
                                      "' (zindle-lab train --help lists them)");
    }
}

// Changes only ASCII letters, whatever the locale; other bytes stay as they are.
std::string lowerCase(std::string text) {
    for (char& c : text) {
        c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return text;
}

// Drops the folder and the last extension only: "in/a.b.txt" gives "a.b".
std::string fileStem(const std::string& path) {
    return std::filesystem::path(path).stem().string();
}

}  // namespace

// "1-3,7" becomes the ranges 1-3 and 7-7, a total of 4, and the seeds 1, 2, 3, 7. Seeds come back
// in the order typed, and at least one is returned or an error thrown, which planSweep needs when
// it divides by their number.
std::vector<std::uint64_t> parseSeeds(const std::string& text) {
    // Counted and checked as ranges first: the seeds are laid out only once
    // their number is known to be sane, whatever the ranges typed.
    std::vector<std::pair<std::uint64_t, std::uint64_t>> ranges;
    std::size_t total = 0;
    for (const std::string& part : split(text, ',')) {
        // The search starts at the second character, so a leading '-' is not taken for a range:
        // "-5" goes to parseSeed whole.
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
        // The first test must come first: for 0 to the largest 64-bit number, last - first + 1
        // would wrap to 0 and pass the second one. Once the difference is below kMostRuns, the sum
        // stays small.
        if (last - first >= kMostRuns || total + (last - first) + 1 > kMostRuns) {
            throw UsageError("--seeds", "expected at most " + std::to_string(kMostRuns) +
                                            " seeds in all, got more with '" + part + "'");
        }
        total += static_cast<std::size_t>(last - first) + 1;
        ranges.emplace_back(first, last);
    }
    // Only a copy is sorted, because the order of `ranges` decides the order of the runs.
    std::vector<std::pair<std::uint64_t, std::uint64_t>> sorted = ranges;
    std::sort(sorted.begin(), sorted.end());
    for (std::size_t i = 1; i < sorted.size(); ++i) {
        // In sorted order it is enough to compare neighbours: while none overlap, the ends rise
        // along with the starts. "1-5,3" sorts to 1-5 and 3-3, and 3 <= 5 reports seed 3.
        if (sorted[i].first <= sorted[i - 1].second) {
            throw UsageError("--seeds", "expected every seed once, got " +
                                            std::to_string(sorted[i].first) + " twice");
        }
    }
    std::vector<std::uint64_t> seeds;
    seeds.reserve(total);
    for (const auto& [first, last] : ranges) {
        // The loop ends on equality after the push rather than on seed <= last, which would stay
        // true for ever when last is the largest 64-bit number.
        for (std::uint64_t seed = first;; ++seed) {
            seeds.push_back(seed);
            if (seed == last) {
                break;
            }
        }
    }
    return seeds;
}

// "rate=1,2" gives the option "--rate" with the values "1" and "2". The first '=' splits the text,
// so a value may itself contain one.
OptionValues parseSet(const std::string& text) {
    const std::size_t equals = text.find('=');
    const std::string form = "OPTION=V1,V2 (a train option and its values), got '" + text + "'";
    if (equals == std::string::npos || equals == 0 || equals + 1 == text.size()) {
        throw UsageError("--set", "expected " + form);
    }
    OptionValues set;
    set.option = text.substr(0, equals);
    // With the dashes added, "rate" and "--rate" become the same name, so planSweep sees them as
    // one option given twice. It also cuts these two characters off again to name the variant.
    if (set.option.rfind("--", 0) != 0) {
        set.option = "--" + set.option;
    }
    checkTrainOptionName(set.option, "--set");
    for (const std::string& value : split(text.substr(equals + 1), ',')) {
        // A doubled or trailing comma shows up here as an empty value.
        if (value.empty()) {
            throw UsageError("--set", "expected " + form);
        }
        checkPlainWord(value, "--set " + set.option);
        if (std::find(set.values.begin(), set.values.end(), value) != set.values.end()) {
            throw UsageError("--set " + set.option, "expected each value once, got '" + value +
                                                        "' twice (two variants of one recipe)");
        }
        set.values.push_back(value);
    }
    return set;
}

// Names are checked before the parser runs, so an option the sweep reserves gets its own message
// instead of being accepted as valid for train.
void checkTrainArguments(const std::vector<std::string>& arguments, const std::string& subject) {
    for (const std::string& argument : arguments) {
        if (argument.rfind("-", 0) == 0) {
            checkTrainOptionName(optionName(argument), subject);
        }
        checkPlainWord(argument, subject);
    }
    // train's own parser, without the run: what it refuses here it would
    // refuse in every run.
    CLI::App scratch;
    addTrainCommand(scratch, false);
    std::vector<std::string> reversed = {"train"};
    reversed.insert(reversed.end(), arguments.begin(), arguments.end());
    // CLI11's parse of a vector takes the words from the back, so they are handed over in reverse:
    // train --a 1 goes in as 1, --a, train.
    std::reverse(reversed.begin(), reversed.end());
    // The scratch command's callback reads every value as train does, so a
    // value train refuses is refused here, before any run starts.
    try {
        scratch.parse(reversed);
    } catch (const CLI::ParseError& error) {
        throw UsageError(subject,
                         std::string("expected options zindle-lab train takes: ") + error.what());
    } catch (const UsageError& error) {
        throw UsageError(subject,
                         std::string("expected values zindle-lab train takes: ") + error.what());
    }
}

// Works from cheap checks to costly ones: texts first, then the configuration files, then the size
// of the grid, and only then the runs. A throw at any step leaves nothing on disk, since writing
// is left to layOutSweep.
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
    // Besides the message, this keeps plan.configs.size() from being zero in the divisions below.
    if (request.configs.empty()) {
        throw UsageError("grid", "expected at least one run, got none (give --config FILE)");
    }
    for (const std::string& option : request.trainOptions) {
        // Both forms after -- are caught: "--rate" as a word of its own and "--rate=0.1" give the
        // same name.
        if (setNames.count(optionName(option)) > 0) {
            throw UsageError("--set", "expected an option given once, got " + optionName(option) +
                                          " both in --set and after --");
        }
    }

    // Copies are named by the names they will have, not the names typed:
    // "a b.txt" and "a_b.txt" are both "a_b", and a file system may not
    // tell "A" from "a". Any two alike, and every copy is numbered.
    SweepPlan plan;
    std::set<std::string> names;
    for (const std::string& path : request.configs) {
        names.insert(lowerCase(plainName(fileStem(path))));
    }
    const bool namesUnique = names.size() == request.configs.size();
    std::map<std::string, std::string> fingerprints;
    for (std::size_t i = 0; i < request.configs.size(); ++i) {
        const std::string& path = request.configs[i];
        checkNoControlCharacters(path, "--config");
        const game::GameConfig game = game::loadGameConfig(path);
        SweepConfig config;
        // With three configurations of which two clash, the set holds 2 names against 3 paths, so
        // the copies start with 1-, 2- and 3-. The position makes them differ whatever the stems
        // are.
        config.source = path;
        config.copy = configCopyPath(
            plainName((namesUnique ? "" : std::to_string(i + 1) + "-") + fileStem(path)));
        // Text and fingerprint come from the same load, and layOutSweep writes this text without
        // opening the source again, so a later edit of the source does not reach the sweep.
        config.text = game.text;
        config.fingerprint = text::hexNumber(game.fingerprint);
        // emplace leaves an existing entry alone, so `same` still holds the earlier path for the
        // message. Naming one file twice is refused here as well.
        const auto [same, fresh] = fingerprints.emplace(config.fingerprint, path);
        if (!fresh) {
            throw UsageError("--config", "expected configurations that differ, got '" +
                                             same->second + "' and '" + path +
                                             "' with the same settings (fingerprint " +
                                             config.fingerprint + ")");
        }
        plan.configs.push_back(config);
    }

    // The whole grid, and the manifest that lists it, are measured before
    // anything is laid out: every factor is at least 1, so each product is
    // checked before it can overflow.
    std::size_t combinations = 1;
    // An upper bound for one row. The options after -- count once, each with a separator.
    std::size_t rowBytes = kRowBytesBesideOptions;
    for (const std::string& option : request.trainOptions) {
        rowBytes += option.size() + 1;
    }
    for (const OptionValues& set : sets) {
        combinations *= set.values.size();
        std::size_t longest = 0;
        for (const std::string& value : set.values) {
            longest = std::max(longest, value.size());
        }
        // Counted twice because a varied option goes into both run.varied and run.options.
        // "--rate" with a longest value of 4 characters adds 2 * (6 + 4 + 2) = 24 bytes.
        rowBytes += 2 * (set.option.size() + longest + 2);
        // Dividing the limit avoids multiplying past it: with 10 seeds and 3 configurations, up to
        // 33333 combinations pass. Checking after each set stops the product before the next
        // factor.
        if (combinations > kMostRuns / seeds.size() / plan.configs.size()) {
            throw UsageError("grid", "expected at most " + std::to_string(kMostRuns) + " runs");
        }
    }
    const std::size_t runs = combinations * seeds.size() * plan.configs.size();
    // Divides for the same reason. Without any options a row is reckoned at 706 bytes, so this
    // limit already refuses a grid at 95056 runs.
    if (rowBytes > kLargestManifest / runs) {
        throw UsageError("grid", "expected a manifest of at most " +
                                     std::to_string(kLargestManifest) + " bytes, got " +
                                     std::to_string(runs) + " runs of up to " +
                                     std::to_string(rowBytes) + " bytes each");
    }
    std::set<std::string> variants;
    // Configurations are the outermost loop and seeds the innermost, so the seeds of one variant
    // get consecutive run numbers. Changing the nesting renumbers the runs and makes existing
    // manifests differ.
    for (std::size_t c = 0; c < plan.configs.size(); ++c) {
        const SweepConfig& config = plan.configs[c];
        for (std::size_t combination = 0; combination < combinations; ++combination) {
            std::vector<std::string> varied;
            std::string variant = fileStem(config.copy);
            std::size_t rest = combination;
            std::vector<std::size_t> choice(sets.size());
            // Reads the combination as a number with one digit per set, the last set changing
            // fastest. With sets of 2 and 3 values, combination 4 gives 4 % 3 = 1 for the last
            // set, then 4 / 3 = 1 and 1 % 2 = 1 for the first.
            for (std::size_t s = sets.size(); s-- > 0;) {
                choice[s] = rest % sets[s].values.size();
                rest /= sets[s].values.size();
            }
            for (std::size_t s = 0; s < sets.size(); ++s) {
                const std::string& value = sets[s].values[choice[s]];
                varied.push_back(sets[s].option);
                varied.push_back(value);
                variant += "_" + plainName(sets[s].option.substr(2) + "-" + value);
            }
            variant = plainName(variant);
            // The suffix is added to this fixed base, so a third clash gives "x-3" and not
            // "x-2-3", and the cut leaves room for it in a long name. Clashes are judged in lower
            // case, as for the copies.
            const std::string base = variant.substr(0, 180);
            for (int k = 2; !variants.insert(lowerCase(variant)).second; ++k) {
                variant = base + "-" + std::to_string(k);
            }
            std::vector<std::string> options = varied;
            options.insert(options.end(), request.trainOptions.begin(), request.trainOptions.end());
            // Done once per variant before its seeds, which share the same options.
            checkTrainArguments(options, sets.empty() ? "-- TRAIN-OPTIONS" : "--set");
            for (const std::uint64_t seed : seeds) {
                SweepRun run;
                // The run's position in plan.runs, and the number sweep-run is given to find it.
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
                // Variants are unique and so are seeds, so a pair of them belongs to one run only.
                run.folder = runFolderPath(variant, seed);
                plan.runs.push_back(run);
            }
        }
    }
    if (plan.runs.empty()) {
        throw UsageError("grid", "expected at least one run, got none");
    }
    return plan;
}

// May be called again for the same grid: a manifest with equal text is accepted, existing folders
// are kept, and the copies and manifest are written anew. The refusals come before the first
// write, so a folder that is not this sweep's is left untouched.
void layOutSweep(const std::filesystem::path& sweep, const SweepPlan& plan) {
    const std::filesystem::path manifest = sweep / SWEEP_MANIFEST_FILE;
    const std::string text = manifestText(plan.runs);
    // With an error code these calls report failure by returning false. A folder that cannot be
    // listed therefore counts as not empty and is refused.
    std::error_code error;
    // A sweep works in a folder of its own: a folder with anything in it but
    // no manifest (a train run's results, someone's files) is not one.
    if (!std::filesystem::exists(manifest, error) && std::filesystem::exists(sweep, error) &&
        !std::filesystem::is_empty(sweep, error)) {
        throw LabError(sweep.string(), "expected an empty folder or a sweep's (with " +
                                           std::string(SWEEP_MANIFEST_FILE) +
                                           "), got a folder with other files; give a new --out");
    }
    if (std::filesystem::exists(manifest, error)) {
        const std::string earlier =
            readTextFile(manifest.string(), "a sweep's manifest (made by zindle-lab sweep)");
        // The whole text is compared, so even one more seed makes it another grid: run numbers and
        // folders already in use must keep their meaning.
        if (earlier != text) {
            throw LabError(manifest.string(),
                           "expected the manifest of this grid, got another grid's (the "
                           "configurations, seeds or options differ); give a new --out");
        }
    }
    for (const char* folder :
         {SWEEP_CONFIG_FOLDER, SWEEP_RUN_FOLDER, SWEEP_STATUS_FOLDER, SWEEP_LOG_FOLDER}) {
        std::filesystem::create_directories(insideSweep(sweep, folder), error);
        // create_directories returns false for a folder that already exists, so the error code and
        // the folder itself are tested instead of its result.
        if (error || !std::filesystem::is_directory(sweep / folder)) {
            throw LabError((sweep / folder).string(),
                           "expected a folder the sweep can write into" +
                               (error ? ": " + error.message() : std::string()));
        }
    }
    files::ResultSet configs(sweep / SWEEP_CONFIG_FOLDER);
    for (const SweepConfig& config : plan.configs) {
        // The set is opened on the configuration folder already, so only the file name of the
        // copy's path is passed.
        configs.add(std::filesystem::path(config.copy).filename().string(), config.text);
    }
    configs.commit();
    // Written last, so that on a first layout a manifest appears only after the folders and
    // configuration copies its rows refer to.
    files::replaceFileWhole(manifest.string(), text);
}

}  // namespace lab
