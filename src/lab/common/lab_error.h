#pragma once

#include <stdexcept>
#include <string>

// A refusal of zindle-lab: what() is one line, "<file or option>: <what was
// expected>", which the entry prints after "zindle-lab: ".
class LabError : public std::runtime_error {
  public:
    LabError(const std::string& subject, const std::string& expected)
        : std::runtime_error(subject + ": " + expected) {}
};
