#include "text/line_error.h"

#include "text/shown_text.h"

namespace text {

namespace {

// Flattened as the programs flatten every message (a NUL byte would
// otherwise end it wherever it is read as a C string, an exception's what()).
std::string expectation(const std::string& expected, const std::string& got) {
    return "expected " + expected + ", got '" + oneLine(got) + "'";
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
