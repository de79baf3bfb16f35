#pragma once

#include <stdexcept>
#include <string>

namespace text {

// "<source>: line <n>: <message>", or "line <n>: <message>" when the text has
// no name: how every message about one line of a file the programs read
// begins, whichever reader found the fault, so that a user sees one form.
std::string atLine(const std::string& source, int line, const std::string& message);

// A line of text that does not hold what its reader expected. what() is one
// line, "<source>: line <n>: expected <what>, got '<found>'", without the
// "<source>: " when the text has no name (a text handed over in memory).
class LineError : public std::runtime_error {
  public:
    LineError(const std::string& source, int line, const std::string& expected,
              const std::string& got);

    // The file the text came from; empty when it has no name.
    const std::string& source() const { return source_; }
    int line() const { return line_; }
    // The message without its source: "line <n>: expected <what>, got '<found>'",
    // for a caller that names the file its own way.
    const std::string& located() const { return located_; }

  private:
    std::string source_;
    int line_;
    std::string located_;
};

}  // namespace text
