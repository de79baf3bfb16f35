/*
 * Registers the compare subcommand and runs it: the options are checked, the runs turned into a
 * Comparison, its text form printed, and then the page written where one is wanted. The callback
 * given to CLI11 passes the raw option texts to compare, which does the work in that order and
 * calls writePage last. writePage holds a flock on the page folder while it builds the picture and
 * index.html in one ResultSet, which it commits only after the picture has passed its check.
 */
#include "lab/compare/compare_command.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <memory>

#include "files/result_set.h"
#include "files/standard_output.h"
#include "files/unfinished_files.h"
#include "lab/common/lab_error.h"
#include "lab/common/option_numbers.h"
#include "lab/compare/box_plot.h"
#include "lab/compare/comparison_table.h"
#include "lab/report/common/picture_format.h"
#include "lab/report/picture_check.h"
#include "lab/sweep/sweep_manifest.h"

namespace lab {

namespace {

// Numbers stay text here so that parseWholeNumber and parseSeed can read them strictly and name
// the option they refuse.
struct RawCompareOptions {
    std::vector<std::string> folders;
    bool csv = false;
    bool robust = false;
    bool rescore = false;
    std::string scoreCourses = "200";
    std::string scoreSeed = "7";
    std::vector<std::string> configs;
    std::string page;
    bool noPage = false;
    std::string format = "png";
};

// The page of a sweep goes beside its runs; runs given one by one get one
// only where asked.
constexpr const char* SWEEP_PAGE_FOLDER = "compare";

void writePage(const Comparison& comparison, const std::filesystem::path& folder,
               lab::PictureFormat format) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error || !std::filesystem::is_directory(folder)) {
        throw LabError(folder.string(), "expected a folder to write the page into");
    }
    // One compare writes a page folder at a time; the lock goes with the
    // process however it ends.
    const int lock = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // LOCK_NB makes a second compare fail at once instead of waiting. The descriptor is closed by
    // hand here because unlock does not own it yet.
    if (lock < 0 || ::flock(lock, LOCK_EX | LOCK_NB) != 0) {
        if (lock >= 0) {
            ::close(lock);
        }
        throw LabError(folder.string(),
                       "expected a page folder no other process is writing "
                       "(another zindle-lab compare holds it)");
    }
    // Closing the descriptor drops the lock. unlock is declared before result, so it is destroyed
    // after it, and the folder stays locked until the result set is gone, also when something
    // throws.
    struct Unlock {
        int fd;
        ~Unlock() { ::close(fd); }
    } unlock{lock};
    std::vector<lab::BoxGroup> groups;
    for (const Variant& variant : comparison.variants) {
        lab::BoxGroup group;
        group.label = variant.name;
        for (const RunFigures& run : variant.runs) {
            group.values.push_back(100.0 * run.survivalShare);
        }
        groups.push_back(group);
    }
    const std::string picture = std::string("survival.") + lab::formatName(format);
    files::ResultSet result(folder);
    files::ResultFile& file = result.open(picture);
    lab::drawBoxPlot(groups, "Survival share of the champions per variant", "survived (%)", file,
                     format);
    // The picture is checked under its temporary name; a problem throws before commit is reached,
    // and the error names the final path the user knows.
    const std::string problem = lab::checkWholePicture(file.temporaryPath(), format);
    if (!problem.empty()) {
        throw LabError(file.finalPath().string(), problem);
    }
    result.add("index.html", comparisonPage(comparison, picture));
    result.commit();
}

void compare(const RawCompareOptions& raw) {
    ScoreRule rule;
    rule.courses =
        static_cast<int>(parseWholeNumber("--score-courses", raw.scoreCourses, 1, 1000000));
    rule.seed = parseSeed("--score-seed", raw.scoreSeed);
    // robust_bench's line is about fresh courses, whatever the runs tested.
    rule.always = raw.rescore || raw.robust;
    // Checked before the comparison is made, so a wrong format is refused early, even with
    // --no-page.
    const std::optional<lab::PictureFormat> format = lab::formatFromName(raw.format);
    if (!format) {
        throw UsageError("--format", "expected png or svg, got '" + raw.format + "'");
    }
    // One folder with a manifest is a sweep; a single folder without one is compared as a run, and
    // --config is passed on only for runs.
    const bool isSweep =
        raw.folders.size() == 1 &&
        std::filesystem::exists(std::filesystem::path(raw.folders[0]) / SWEEP_MANIFEST_FILE);
    const Comparison comparison =
        isSweep ? compareSweep(raw.folders[0], rule) : compareRuns(raw.folders, raw.configs, rule);
    // Variants may exist with only unfinished runs, so the runs are counted, not the variants.
    std::size_t finished = 0;
    for (const Variant& variant : comparison.variants) {
        finished += variant.runs.size();
    }
    if (finished == 0) {
        throw LabError(raw.folders[0], "expected at least one finished run to compare, got none");
    }
    std::filesystem::path page = raw.page;
    // An explicit --page wins, a sweep falls back to its own compare folder, and for runs the path
    // stays empty, which means no page.
    if (page.empty() && isSweep) {
        page = std::filesystem::path(raw.folders[0]) / SWEEP_PAGE_FOLDER;
    }
    // The table first: output that is lost ends the command before the
    // page is written.
    std::cout << (raw.robust ? robustLines(comparison)
                  : raw.csv  ? comparisonCsv(comparison)
                             : comparisonTable(comparison));
    files::checkStandardOutput("the comparison");
    files::removeUnfinishedOnSignalOrExit();
    if (!page.empty() && !raw.noPage) {
        writePage(comparison, page, *format);
    }
}

}  // namespace

void addCompareCommand(CLI::App& app) {
    CLI::App* command = app.add_subcommand(
        "compare",
        "Compare the variants of a sweep (or runs given one by one): survival share of the "
        "champions, generations, processor time, network size and a rank test; also as a page "
        "with a box plot.");
    // CLI11 writes into these fields while parsing, after this function has returned; the
    // callback's copy of the pointer keeps them alive until then.
    const auto raw = std::make_shared<RawCompareOptions>();
    command
        ->add_option("SWEEP|RUN", raw->folders,
                     "A sweep folder, or run folders (grouped by their recipe in run.txt)")
        ->required();
    command->add_flag("--csv", raw->csv, "One CSV row per variant instead of the table");
    command->add_flag("--robust", raw->robust,
                      "robust_bench's ROBUST line per variant (champions scored on fresh courses)");
    command->add_flag("--rescore", raw->rescore,
                      "Score every champion on fresh courses, even where its run has a test share");
    command
        ->add_option("--score-courses", raw->scoreCourses, "Fresh courses a champion is scored on")
        ->type_name("N")
        ->capture_default_str();
    command->add_option("--score-seed", raw->scoreSeed, "Seed of those courses")
        ->type_name("X")
        ->capture_default_str();
    // Each --config takes one file, so that run folders after it are not read as further
    // configurations.
    command
        ->add_option("--config", raw->configs,
                     "Runs given one by one: their configurations, each matched by its "
                     "fingerprint (default lab-params.txt beside the program; repeatable)")
        ->type_name("FILE")
        ->allow_extra_args(false);
    command
        ->add_option("--page", raw->page,
                     "Folder for index.html and the box plot (default: SWEEP/compare; none for "
                     "runs given one by one)")
        ->type_name("DIR");
    command->add_flag("--no-page", raw->noPage, "Write no page");
    command->add_option("--format", raw->format, "png or svg, for the box plot")
        ->capture_default_str();
    command->callback([raw] { compare(*raw); });
}

}  // namespace lab
