/*
 * Groups runs into variants, from a sweep's state or from folders given one by one, and fills each
 * variant with its runs' figures. Both ways first walk the runs in order, open a variant at the
 * first run that needs it, and collect one job for each run to be read. readAll then reads the
 * jobs in parallel but attaches the results in job order, so thread timing cannot change the
 * outcome. Jobs only point at their configurations, which the calling function owns until readAll
 * has returned.
 */
#include "lab/compare/variant_runs.h"

#include <tbb/parallel_for.h>

#include <map>
#include <memory>

#include "game/game_config.h"
#include "game/run_rules.h"
#include "game/shipped_files.h"
#include "lab/common/lab_error.h"
#include "lab/common/run_file_reader.h"
#include "lab/sweep/sweep_summary.h"
#include "lab/train/train_settings.h"
#include "text/number_text.h"

namespace lab {

namespace {

// What to read, gathered first so that the champions are scored on every
// core at once: scoring is the slow part, and runs are independent.
struct Job {
    std::filesystem::path folder;
    // Not owned: points into a map of the function that made the job.
    const neat::Config* config = nullptr;
    // An index rather than a pointer, since comparison.variants may still grow and move its
    // elements.
    std::size_t variant = 0;
    // Empty for runs given one by one, whose times then stay unmeasured.
    std::optional<RunStatus> status;
};

void readAll(std::vector<Job>& jobs, const ScoreRule& rule, Comparison& comparison) {
    // One slot for each job, so the parallel bodies write to separate elements and need no lock.
    std::vector<std::optional<RunFigures>> figures(jobs.size());
    std::vector<std::string> errors(jobs.size());
    tbb::parallel_for(std::size_t(0), jobs.size(), [&](std::size_t i) {
        try {
            figures[i] = readRunFigures(jobs[i].folder, *jobs[i].config, rule);
        } catch (const std::exception& error) {
            // Kept as text instead of leaving the loop, so that with several bad runs the one
            // reported is the first in job order, not the first to fail in time.
            errors[i] = error.what();
        }
    });
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        if (!errors[i].empty()) {
            throw std::runtime_error(errors[i]);
        }
        if (jobs[i].status) {
            figures[i]->processorSeconds = jobs[i].status->processorSeconds;
            figures[i]->wallSeconds = jobs[i].status->wallSeconds;
        }
        comparison.variants[jobs[i].variant].runs.push_back(*figures[i]);
    }
}

// A run given twice (r1, r1/, ./r1, a link to it) would be counted twice
// and make a rank test out of one run: each is known by its real path.
void checkEachRunOnce(const std::vector<std::string>& folders) {
    std::map<std::filesystem::path, std::string> seen;
    for (const std::string& folder : folders) {
        std::error_code error;
        // Resolves links and relative parts, and sets the error code when the folder does not
        // exist.
        const std::filesystem::path real = std::filesystem::canonical(folder, error);
        if (error) {
            throw LabError(folder, "expected a run folder, got " + error.message());
        }
        // emplace leaves an existing entry alone, so on a duplicate `at` still holds the spelling
        // given first, which the message quotes.
        const auto [at, fresh] = seen.emplace(real, folder);
        if (!fresh) {
            throw UsageError("SWEEP|RUN", "expected each run once, got '" + at->second + "' and '" +
                                              folder + "', the same folder " + real.string());
        }
    }
}

}  // namespace

Comparison compareSweep(const std::filesystem::path& sweep, const ScoreRule& rule) {
    const SweepState state = readSweepState(sweep);
    Comparison comparison;
    comparison.source = "sweep " + sweep.string();
    comparison.rule = rule;
    std::map<std::string, std::size_t> variantIndex;
    std::map<std::string, std::unique_ptr<neat::Config>> configs;
    std::vector<Job> jobs;
    for (std::size_t i = 0; i < state.runs.size(); ++i) {
        const SweepRun& run = state.runs[i];
        if (variantIndex.count(run.variant) == 0) {
            // The size before the push below is the index the new variant will get.
            variantIndex[run.variant] = comparison.variants.size();
            Variant variant;
            variant.name = run.variant;
            variant.label = std::filesystem::path(run.config).filename().string() +
                            (run.varied.empty() ? "" : " " + run.varied);
            comparison.variants.push_back(variant);
        }
        const std::size_t v = variantIndex[run.variant];
        // The variant was opened above, so one whose runs are all unfinished still appears, with
        // an empty list of runs.
        if (state.checks[i].progress != RunProgress::Finished) {
            comparison.variants[v].unfinished.push_back(run.folder);
            continue;
        }
        // Many runs share a configuration, so it is loaded and its fingerprint checked only at the
        // first finished run that names it.
        if (configs.count(run.config) == 0) {
            const game::GameConfig game = game::loadGameConfig(configPath(sweep, run).string());
            if (text::hexNumber(game.fingerprint) != run.fingerprint) {
                throw LabError(configPath(sweep, run).string(),
                               "expected the configuration of fingerprint " + run.fingerprint +
                                   " that the manifest names, got " +
                                   text::hexNumber(game.fingerprint) +
                                   " (changed after the sweep "
                                   "was made)");
            }
            // Held by pointer, so the address given to the jobs stays the same while the map
            // grows.
            configs[run.config] = std::make_unique<neat::Config>(game.config);
        }
        jobs.push_back(
            {runFolder(sweep, run), configs[run.config].get(), v, state.checks[i].status});
    }
    readAll(jobs, rule, comparison);
    return comparison;
}

Comparison compareRuns(const std::vector<std::string>& folders,
                       const std::vector<std::string>& configPaths, const ScoreRule& rule) {
    // Each run is built with the configuration of its own fingerprint.
    std::map<std::string, game::GameConfig> games;
    std::string given;
    for (const std::string& path :
         configPaths.empty()
             ? std::vector<std::string>{game::shippedFilePath(game::LAB_CONFIG_FILE)}
             : configPaths) {
        game::GameConfig game = game::loadGameConfig(path);
        const std::string fingerprint = text::hexNumber(game.fingerprint);
        // Collected for the error message below, which lists the fingerprints on offer with their
        // paths.
        given += (given.empty() ? "" : ", ") + fingerprint + " (" + path + ")";
        // Two paths with the same fingerprint keep the first configuration. The fingerprint was
        // taken before the move, which may empty `game`.
        games.emplace(fingerprint, std::move(game));
    }
    // Comes before any run is read or scored, so a repeated folder fails early.
    checkEachRunOnce(folders);
    Comparison comparison;
    comparison.source = std::to_string(folders.size()) + " runs";
    comparison.rule = rule;
    std::map<std::string, std::size_t> variantIndex;
    std::vector<Job> jobs;
    for (const std::string& folder : folders) {
        const std::filesystem::path runPath = std::filesystem::path(folder) / game::RUN_FILE;
        const RunFile runFile = RunFile::read(runPath);
        const std::string& fingerprint = runFile.value("config-fingerprint");
        const auto game = games.find(fingerprint);
        if (game == games.end()) {
            throw LabError(runPath.string(), "expected config-fingerprint " + given + ", got '" +
                                                 fingerprint +
                                                 "'; give the run's configuration with --config");
        }
        // The whole recipe text is the grouping key: runs whose recipes differ in any character
        // become separate variants.
        const std::string recipe = runFile.recipe();
        if (variantIndex.count(recipe) == 0) {
            variantIndex[recipe] = comparison.variants.size();
            Variant variant;
            // Counted before the push, so the first recipe becomes v1, the second v2.
            variant.name = "v" + std::to_string(comparison.variants.size() + 1);
            variant.label = recipe;
            comparison.variants.push_back(variant);
        }
        // Elements of a std::map keep their address, and `games` is no longer changed here, so the
        // pointer holds through readAll.
        jobs.push_back({folder, &game->second.config, variantIndex[recipe], std::nullopt});
    }
    readAll(jobs, rule, comparison);
    return comparison;
}

}  // namespace lab
