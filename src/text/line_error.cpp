#include "text/line_error.h"

namespace text {

namespace {

// A NUL byte would end the message wherever it is read as a C string (an
// exception's what()): it is written out here, as the program's entry shows
// the other control characters.
std::string withNulShown(const std::string& text) {
    std::string shown;
    for (const char c : text) {
        if (c == '\0') {
            shown += "\\x00";
        } else {
            shown += c;
        }
    }
    return shown;
}

std::string expectation(const std::string& expected, const std::string& got) {
    return "expected " + expected + ", got '" + withNulShown(got) + "'";
}

}  // namespace

std::string atLine(const std::string& source, int line, const std::string& message) {
    const std::string located = "line " + std::to_string(line) + ": " + message;
    return source.empty() ? located : source + ": " + located;
}

LineError::LineError(const std::string& source, int line, const std::string& expected,
                     const std::string& got)
    : std::runtime_error(atLine(source, line, expectation(expected, got))),
      source_(source),
      line_(line),
      located_(atLine("", line, expectation(expected, got))) {}

}  // namespace text
