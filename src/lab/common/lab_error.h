#pragma once

#include <stdexcept>
#include <string>

namespace lab {

// A refusal of zindle-lab: what() is one line, "<file or option>: <what was
// expected>", which the entry prints after "zindle-lab: ".
class LabError : public std::runtime_error {
  public:
    LabError(const std::string& subject, const std::string& expected)
        : std::runtime_error(subject + ": " + expected) {}
};

// A refusal of what was typed on the command line (an option's value), as
// opposed to a file's content: the program ends with the usage status.
class UsageError : public LabError {
  public:
    using LabError::LabError;
};

}  // namespace lab
