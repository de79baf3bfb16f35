#include "lab/sweep/sweep_manifest.h"

#include <sstream>

#include "lab/common/lab_error.h"
#include "lab/common/text_file.h"
#include "text/line_reader.h"

namespace lab {

namespace {

constexpr const char* kHeader = "run,variant,config,fingerprint,varied,options,seed,folder";

std::string joined(const std::vector<std::string>& words) {
    std::string text;
    for (const std::string& word : words) {
        text += (text.empty() ? "" : " ") + word;
    }
    return text;
}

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

std::string manifestText(const std::vector<SweepRun>& runs) {
    std::string text = std::string(kHeader) + "\n";
    for (const SweepRun& run : runs) {
        text += std::to_string(run.index) + "," + run.variant + "," + run.config + "," +
                run.fingerprint + "," + run.varied + "," + joined(run.options) + "," +
                std::to_string(run.seed) + "," + run.folder + "\n";
    }
    return text;
}

std::vector<SweepRun> readManifest(const std::filesystem::path& sweep) {
    const std::string path = (sweep / SWEEP_MANIFEST_FILE).string();
    const std::string text = readTextFile(path, "a sweep's manifest (made by zindle-lab sweep)");
    text::LineReader reader(text, path);
    reader.expect(std::string_view(kHeader), 1, std::string("the header ") + kHeader);
    std::vector<SweepRun> runs;
    while (reader.next()) {
        const std::string form = "a row of " + std::to_string(runs.size()) +
                                 ",variant,config,fingerprint,varied," + "options,seed,folder";
        const std::vector<std::string> fields = fieldsOf(reader.line().text);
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
        runs.push_back(run);
    }
    if (runs.empty()) {
        throw LabError(path, "expected at least one run");
    }
    return runs;
}

std::vector<std::string> trainArguments(const SweepRun& run, const std::filesystem::path& sweep,
                                        int threads) {
    std::vector<std::string> args = {"train",
                                     "--config",
                                     (sweep / run.config).string(),
                                     "--seed",
                                     std::to_string(run.seed),
                                     "--out",
                                     (sweep / run.folder).string()};
    bool threadsGiven = false;
    for (const std::string& option : run.options) {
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
    return sweep / SWEEP_STATUS_FOLDER / (run.id() + ".txt");
}

std::filesystem::path logPath(const std::filesystem::path& sweep, const SweepRun& run) {
    return sweep / SWEEP_LOG_FOLDER / (run.id() + ".log");
}

std::filesystem::path taskLogPath(const std::filesystem::path& sweep, const SweepRun& run) {
    return sweep / SWEEP_LOG_FOLDER / (run.id() + ".task.log");
}

}  // namespace lab
