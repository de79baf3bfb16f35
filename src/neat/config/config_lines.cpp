/*
 * Decides line by line whether configuration text keeps to the strict format. checkConfigLines
 * cuts the text at newlines and passes each piece to problemOf, which sorts it into blank,
 * comment, header or key line and answers with a message, or an empty string if it is acceptable.
 * The first message ends the check as a ConfigError with that line's number.
 */
#include "neat/config/config_lines.h"

#include <cstdio>

#include "neat/config/config_error.h"
#include "text/line_error.h"

namespace neat {
namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

bool isNameCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// The cast matters where char is signed: the bytes of non-ASCII UTF-8 text would be negative there
// and pass for values below 0x20.
bool isControl(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return (byte < 0x20 && c != '\t') || byte == 0x7f;
}

std::string hexByte(char c) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X",
                  static_cast<unsigned>(static_cast<unsigned char>(c)));
    return text;
}

// The line without its line end: a final CR and trailing spaces and tabs.
std::string withoutLineEnd(std::string line) {
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    while (!line.empty() && isBlank(line.back())) {
        line.pop_back();
    }
    return line;
}

// What is wrong with one line, or "" when nothing is.
std::string problemOf(const std::string& raw) {
    // Measured before the line end is stripped, because a trailing CR or blank takes up room in
    // the ini reader's buffer too.
    if (raw.size() > kMaxConfigLineLength) {
        return "expected a line of at most " + std::to_string(kMaxConfigLineLength) +
               " characters, got " + std::to_string(raw.size());
    }
    const std::string line = withoutLineEnd(raw);
    // Comes before the comment test because a NUL is refused even inside a comment.
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '\0') {
            return "expected text, got a NUL byte at column " + std::to_string(i + 1);
        }
    }
    if (line.empty() || line[0] == '#' || line[0] == ';') {
        return "";  // blank, or a comment: its text means nothing
    }
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (isControl(line[i])) {
            return "expected printable text, got the control character " + hexByte(line[i]) +
                   " at column " + std::to_string(i + 1);
        }
    }
    if (isBlank(line[0])) {
        return "expected a key, [section] header or comment in the first column (indented "
               "lines are not allowed), got '" +
               line + "'";
    }
    if (line[0] == '[') {
        std::size_t end = 1;
        while (end < line.size() && isNameCharacter(line[end])) {
            ++end;
        }
        // For "[run]" end stops at 4, the last index of 5 characters. "[]" fails the first test;
        // "[run" and "[run] x" fail the second, which also keeps line[end] inside the line.
        if (end == 1 || end + 1 != line.size() || line[end] != ']') {
            return "expected a section header '[name]' with no spaces inside the brackets and "
                   "nothing after them, got '" +
                   line + "'";
        }
        return "";
    }
    std::size_t keyEnd = 0;
    while (keyEnd < line.size() && isNameCharacter(line[keyEnd])) {
        ++keyEnd;
    }
    std::size_t equals = keyEnd;
    while (equals < line.size() && isBlank(line[equals])) {
        ++equals;
    }
    // "key: 1" stops at the colon and "two words = 1" at the second word. "key =" passes with an
    // empty value, which is left to the typed readers to judge.
    if (keyEnd == 0 || equals == line.size() || line[equals] != '=') {
        return "expected 'key = value', a [section] header or a # comment, got '" + line + "'";
    }
    if (line.find(';', equals) != std::string::npos) {
        return "expected a value without ';' (a comment is a whole line of its own), got '" + line +
               "'";
    }
    return "";
}

}  // namespace

void checkConfigLines(const std::string& text, const std::string& sourceName) {
    std::size_t start = 0;
    for (int number = 1; start < text.size(); ++number) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        const std::string problem = problemOf(text.substr(start, end - start));
        if (!problem.empty()) {
            throw ConfigError(text::atLine(sourceName, number, problem));
        }
        // After a last line without a newline this is text.size() + 1, which ends the loop as
        // well.
        start = end + 1;
    }
}

}  // namespace neat
