/*
 * Turns configuration text into a map of sections, keys and values, each value paired with its
 * line number. checkConfigLines first refuses text outside the documented format; what passes is
 * split into lines that inih pulls one by one through readLine and hands back, parsed, to
 * handleValue. Both callbacks share one ReadState, where accepted values and error messages
 * gather. Unknown names and repeated keys are only noted during the parse; readRawConfig throws
 * afterwards, for the lowest line with an error.
 */
#include "neat/config/config_file_reader.h"

#include <ini.h>

#include <algorithm>
#include <cstring>

#include "neat/config/config_error.h"
#include "neat/config/config_lines.h"
#include "text/line_error.h"

namespace neat {

namespace {

std::string trim(const std::string& text) {
    auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) {
        return "";
    }
    auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// Empty lines are kept and a final newline starts no extra line, so "a\n\nb\n" gives "a", "", "b".
// An element's index plus one is therefore its line number, counted the same way as in
// checkConfigLines.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// The two pointers borrow readRawConfig's arguments, so a ReadState must not outlive that call.
struct ReadState {
    const std::string* sourceName;
    const KeySchema* schema;
    std::vector<std::string> lines;
    std::size_t nextLine = 0;  // index of the line the reader hands out next
    int currentLine = 0;       // 1-based number of the line inih is working on
    std::map<std::string, RawSection> sections;
    std::map<int, std::string> errors;  // by line; the first one wins

    void error(int line, const std::string& message) {
        errors.emplace(line, text::atLine(*sourceName, line, message));
    }

    std::string knownSections() const {
        std::string list;
        for (const auto& entry : *schema) {
            list += (list.empty() ? "[" : ", [") + entry.first + "]";
        }
        return list;
    }
};

// Plays the part of fgets for inih: fills its buffer with the next line and returns null once the
// lines run out.
char* readLine(char* buffer, int size, void* stream) {
    auto* state = static_cast<ReadState*>(stream);
    if (state->nextLine >= state->lines.size()) {
        return nullptr;
    }
    const std::string& line = state->lines[state->nextLine++];
    state->currentLine = static_cast<int>(state->nextLine);
    // Empty sections never reach the handler, so their names are checked here.
    std::string trimmed = trim(line);
    if (trimmed.size() > 1 && trimmed.front() == '[' && trimmed.find(']') != std::string::npos) {
        std::string name = trim(trimmed.substr(1, trimmed.find(']') - 1));
        if (state->schema->count(name) == 0) {
            state->error(state->currentLine, "[" + name + "]: expected one of the sections " +
                                                 state->knownSections() + ", got '" + name + "'");
        }
    }
    // Two bytes stay reserved for the newline and the terminating NUL, so a 200-byte buffer takes
    // 198 characters.
    std::size_t length = std::min(line.size(), static_cast<std::size_t>(size - 2));
    std::memcpy(buffer, line.data(), length);
    buffer[length] = '\n';
    buffer[length + 1] = '\0';
    return buffer;
}

// Returning 0 tells inih that the line is in error; 1 lets it pass, even where a message has been
// recorded.
int handleValue(void* user, const char* section, const char* name, const char* value) {
    auto* state = static_cast<ReadState*>(user);
    const int line = state->currentLine;
    const std::string sectionName = section;
    const std::string key = name;
    auto known = state->schema->find(sectionName);
    if (known == state->schema->end()) {
        // inih passes an empty section name for a key that precedes the first header.
        if (sectionName.empty()) {
            state->error(line, key + ": expected a [section] header before the first key, got '" +
                                   key + " = " + value + "'");
        }
        return 1;  // an unknown section was reported at its header
    }
    const std::string where = "[" + sectionName + "] " + key + ": ";
    const std::vector<std::string>& keys = known->second;
    if (std::find(keys.begin(), keys.end(), key) == keys.end()) {
        state->error(line, where + "expected a key of [" + sectionName +
                               "] (see docs/config.md), got '" + key + "'");
        return 0;
    }
    // The entry is created by the first accepted key, so a section with a header but no keys is
    // absent from the result.
    RawSection& raw = state->sections[sectionName];
    auto previous = raw.find(key);
    if (previous != raw.end()) {
        state->error(line, where + "expected the key once (first given on line " +
                               std::to_string(previous->second.line) +
                               "; continuation lines are not allowed), got '" + value + "'");
        return 0;
    }
    raw.emplace(key, RawValue{value, line});
    return 1;
}

}  // namespace

std::map<std::string, RawSection> readRawConfig(const std::string& text,
                                                const std::string& sourceName,
                                                const KeySchema& schema) {
    // Only lines of the documented forms reach inih, which would otherwise
    // read meaning into others.
    checkConfigLines(text, sourceName);
    ReadState state;
    state.sourceName = &sourceName;
    state.schema = &schema;
    state.lines = splitLines(text);
    // The result is negative when inih itself fails, 0 on success, otherwise the number of the
    // first line in error.
    int result = ini_parse_stream(readLine, &state, handleValue, &state);
    if (result < 0) {
        throw ConfigError(sourceName + ": cannot read configuration file (out of memory)");
    }
    // Covers a line that inih refused on its own; a line refused by handleValue already has its
    // message.
    if (result > 0 && state.errors.count(result) == 0) {
        std::string shown = trim(state.lines[static_cast<std::size_t>(result) - 1]);
        state.error(result, "expected 'key = value', a [section] header or a # comment, got '" +
                                shown + "'");
    }
    if (!state.errors.empty()) {
        throw ConfigError(state.errors.begin()->second);
    }
    return state.sections;
}

}  // namespace neat
