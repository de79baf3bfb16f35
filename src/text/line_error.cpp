#include "text/line_error.h"

namespace text {

namespace {

std::string locatedMessage(int line, const std::string& expected, const std::string& got) {
    return "line " + std::to_string(line) + ": expected " + expected + ", got '" + got + "'";
}

}  // namespace

LineError::LineError(const std::string& source, int line, const std::string& expected,
                     const std::string& got)
    : std::runtime_error(source.empty() ? locatedMessage(line, expected, got)
                                        : source + ": " + locatedMessage(line, expected, got)),
      source_(source),
      line_(line),
      located_(locatedMessage(line, expected, got)) {}

}  // namespace text
