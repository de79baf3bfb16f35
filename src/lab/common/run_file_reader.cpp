/*
 * Parses a run's run.txt into a map from key to value, line number and whole line, and answers
 * lookups from it. read fills the map and checks the required keys before it hands the object out;
 * value, number, values and recipe then only read the map.
 */
#include "lab/common/run_file_reader.h"

#include "lab/common/lab_error.h"
#include "lab/common/text_file.h"
#include "text/line_error.h"
#include "text/line_reader.h"
#include "text/number_text.h"

namespace lab {

RunFile RunFile::read(const std::filesystem::path& path) {
    RunFile file;
    file.path_ = path.string();
    const std::string text = readTextFile(file.path_, "a run's run.txt (made by zindle-lab train)");
    text::LineReader reader(text, file.path_);
    while (reader.next()) {
        const text::Line& line = reader.line();
        if (line.words.empty()) {
            reader.fail("a line 'key value...'");
        }
        const std::string key(line.words[0]);
        // The value is the rest of the line, inner spacing kept: "courses a  b" gives "a  b". A
        // key standing alone gives npos and so an empty value.
        const std::size_t rest = line.text.find_first_not_of(" \t", key.size());
        Entry entry;
        entry.value =
            rest == std::string_view::npos ? std::string() : std::string(line.text.substr(rest));
        entry.line = reader.lastLineNumber();
        entry.text = std::string(line.text);
        // emplace keeps the first entry and reports false for a repeated key, which ends the read.
        if (!file.entries_.emplace(key, entry).second) {
            reader.fail("each key once");
        }
    }
    // value is called for its throw alone; its result is dropped.
    for (const char* key : RUN_FILE_ALWAYS_KEYS) {
        file.value(key);
    }
    return file;
}

const std::string& RunFile::value(const std::string& key) const {
    const auto found = entries_.find(key);
    if (found == entries_.end()) {
        throw LabError(path_, "expected a line '" + key +
                                  " ...', got none (the file ends early or is not one "
                                  "zindle-lab train wrote)");
    }
    return found->second.value;
}

std::optional<long long> RunFile::number(const std::string& key) const {
    const auto found = entries_.find(key);
    if (found == entries_.end()) {
        return std::nullopt;
    }
    const std::optional<long long> number = text::parseNumber<long long>(found->second.value);
    if (!number) {
        throw text::LineError(path_, found->second.line, "'" + key + " N', N a whole number",
                              found->second.text);
    }
    return number;
}

std::map<std::string, std::string> RunFile::values() const {
    std::map<std::string, std::string> values;
    for (const auto& [key, entry] : entries_) {
        values.emplace(key, entry.value);
    }
    return values;
}

std::string RunFile::recipe() const {
    std::string recipe;
    // The map's key order makes the string independent of the line order in the file: seed 3,
    // max-frames 900 and courses 5 give "courses 5 max-frames 900".
    for (const auto& [key, entry] : entries_) {
        bool outcome = false;
        for (const char* found : RUN_FILE_OUTCOME_KEYS) {
            outcome = outcome || key == found;
        }
        if (!outcome) {
            recipe += (recipe.empty() ? "" : " ") + key + " " + entry.value;
        }
    }
    return recipe;
}

}  // namespace lab
