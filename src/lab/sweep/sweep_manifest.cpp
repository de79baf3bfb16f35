/*
 * Turns the runs of a sweep into CSV text and back, and gives the paths and train arguments needed
 * to play one. readManifest rebuilds a row's paths from its variant, configuration name and seed
 * and refuses a row that differs, so changing the forms in configCopyPath or runFolderPath makes
 * existing manifests refused. The whole-path functions at the end go through insideSweep, which
 * looks at the disk again on each call.
 */
#include "lab/sweep/sweep_manifest.h"

#include <sstream>

#include <set>

#include "lab/common/lab_error.h"
#include "lab/common/text_file.h"
#include "lab/sweep/sweep_paths.h"
#include "text/checksum_line.h"
#include "text/line_reader.h"
#include "text/number_text.h"

namespace lab {

namespace {

// The column order here is also the order in manifestText and the field numbers in readManifest;
// the three change together.
constexpr const char* kHeader = "run,variant,config,fingerprint,varied,options,seed,folder";

std::string joined(const std::vector<std::string>& words) {
    std::string text;
    for (const std::string& word : words) {
        text += (text.empty() ? "" : " ") + word;
    }
    return text;
}

// No quoting is known: "a,,b" gives three fields, the middle one empty. A comma inside a value
// would add a field and fail the count of 8 in readManifest.
std::vector<std::string> fieldsOf(std::string_view line) {
    std::vector<std::string> fields(1);
    for (const char c : line) {
        if (c == ',') {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    return fields;
}

// Undoes joined only for words that are not empty and hold no white space.
std::vector<std::string> wordsOf(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string word; in >> word;) {
        words.push_back(word);
    }
    return words;
}

}  // namespace

std::string SweepRun::id() const {
    return variant + "-seed-" + std::to_string(seed);
}

// Writes each index as stored, while readManifest wants 0, 1, 2 in row order, so the caller must
// have numbered the runs by position.
std::string manifestText(const std::vector<SweepRun>& runs) {
    std::string text = std::string(kHeader) + "\n";
    for (const SweepRun& run : runs) {
        text += std::to_string(run.index) + "," + run.variant + "," + run.config + "," +
                run.fingerprint + "," + run.varied + "," + joined(run.options) + "," +
                std::to_string(run.seed) + "," + run.folder + "\n";
    }
    return text;
}

bool isFingerprint(const std::string& text) {
    return text.size() == 16 && text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// readManifest takes the name back with stem(), which drops the last extension alone: "base.v2"
// becomes configs/base.v2.txt and reads back whole.
std::string configCopyPath(const std::string& name) {
    return std::string(SWEEP_CONFIG_FOLDER) + "/" + name + ".txt";
}

std::string runFolderPath(const std::string& variant, std::uint64_t seed) {
    return std::string(SWEEP_RUN_FOLDER) + "/" + variant + "/seed-" + std::to_string(seed);
}

std::string manifestHash(const std::string& text) {
    return text::hexNumber(text::fnv1a64(text));
}

std::vector<SweepRun> readManifest(const std::filesystem::path& sweep, std::string* hash) {
    const std::string path = (sweep / SWEEP_MANIFEST_FILE).string();
    const std::string text = readTextFile(path, "a sweep's manifest (made by zindle-lab sweep)");
    // Hashed from the very text parsed below, so the hash and the returned runs cannot come from
    // two states of the file.
    if (hash != nullptr) {
        *hash = manifestHash(text);
    }
    text::LineReader reader(text, path);
    reader.expect(std::string_view(kHeader), 1, std::string("the header ") + kHeader);
    std::vector<SweepRun> runs;
    std::set<std::string> ids;
    while (reader.next()) {
        const std::string form = "a row of " + std::to_string(runs.size()) +
                                 ",variant,config,fingerprint,varied," + "options,seed,folder";
        const std::vector<std::string> fields = fieldsOf(reader.line().text);
        // The first field is compared as text with the count of rows so far: the third row must
        // start with 2, and 02 is refused. This keeps index equal to the place in the vector, by
        // which runSweepTask picks a run.
        if (fields.size() != 8 || fields[0] != std::to_string(runs.size()) || fields[1].empty() ||
            fields[2].empty() || fields[7].empty()) {
            reader.fail(form);
        }
        SweepRun run;
        run.index = static_cast<int>(runs.size());
        run.variant = fields[1];
        run.config = fields[2];
        run.fingerprint = fields[3];
        run.varied = fields[4];
        run.options = wordsOf(fields[5]);
        const std::optional<std::uint64_t> seed = text::parseNumber<std::uint64_t>(fields[6]);
        if (!seed) {
            reader.fail(form);
        }
        run.seed = *seed;
        run.folder = fields[7];
        // Every path is made again from the row's own parts: a row edited
        // to name a folder outside the sweep, or another run's, is refused
        // here, before anything acts on it.
        const std::string configName = std::filesystem::path(run.config).stem().string();
        const std::string options = joined(run.options);
        // An empty varied passes, being the start of any options. The id is inserted last, once
        // the row's other checks have passed; a second row with the same variant and seed is
        // refused, as both would share a status file and log.
        if (!isPlainName(run.variant) || !isPlainName(configName) ||
            run.config != configCopyPath(configName) || !isFingerprint(run.fingerprint) ||
            run.folder != runFolderPath(run.variant, run.seed) ||
            options.compare(0, run.varied.size(), run.varied) != 0 ||
            !ids.insert(run.id()).second) {
            reader.fail(form + " as the sweep writes it (plain names, the folder " +
                        runFolderPath(run.variant.empty() ? "VARIANT" : run.variant, run.seed) +
                        ", each run once)");
        }
        runs.push_back(run);
    }
    // runSweepTask subtracts 1 from the size for its range message, which would wrap round on an
    // empty list.
    if (runs.empty()) {
        throw LabError(path, "expected at least one run");
    }
    return runs;
}

std::vector<std::string> trainArguments(const SweepRun& run, const std::filesystem::path& sweep,
                                        int threads) {
    std::vector<std::string> args = {"train",
                                     "--config",
                                     configPath(sweep, run).string(),
                                     "--seed",
                                     std::to_string(run.seed),
                                     "--out",
                                     runFolder(sweep, run).string()};
    bool threadsGiven = false;
    for (const std::string& option : run.options) {
        // Both "--threads 4" and "--threads=4" count as given; rfind from position 0 tests the
        // start of the word only.
        threadsGiven = threadsGiven || option == "--threads" || option.rfind("--threads=", 0) == 0;
        args.push_back(option);
    }
    if (!threadsGiven && threads > 0) {
        args.push_back("--threads");
        args.push_back(std::to_string(threads));
    }
    return args;
}

std::filesystem::path statusPath(const std::filesystem::path& sweep, const SweepRun& run) {
    return insideSweep(sweep, std::string(SWEEP_STATUS_FOLDER) + "/" + run.id() + ".txt");
}

std::filesystem::path logPath(const std::filesystem::path& sweep, const SweepRun& run) {
    return insideSweep(sweep, std::string(SWEEP_LOG_FOLDER) + "/" + run.id() + ".log");
}

std::filesystem::path taskLogPath(const std::filesystem::path& sweep, const SweepRun& run) {
    return insideSweep(sweep, std::string(SWEEP_LOG_FOLDER) + "/" + run.id() + ".task.log");
}

std::filesystem::path runFolder(const std::filesystem::path& sweep, const SweepRun& run) {
    return insideSweep(sweep, run.folder);
}

std::filesystem::path configPath(const std::filesystem::path& sweep, const SweepRun& run) {
    return insideSweep(sweep, run.config);
}

}  // namespace lab
