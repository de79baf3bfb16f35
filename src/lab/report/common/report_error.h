#pragma once

#include <stdexcept>
#include <string>

namespace lab {

// A report that cannot be made. what() is one line naming the file concerned,
// the line where there is one, and what was expected; the command prints it
// after "zindle-lab: ".
class ReportError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// "<file>: line <n>: expected <expected>, got '<found>'" (text::atLine), the
// found text quoted as every message quotes it (text::excerpt): cut short,
// bad bytes as \xNN, so that the message stays one line.
ReportError errorAtLine(const std::string& file, int line, const std::string& expected,
                        const std::string& found);

// "<file>: <what>" for failures that concern a whole file.
ReportError errorInFile(const std::string& file, const std::string& what);

}  // namespace lab
