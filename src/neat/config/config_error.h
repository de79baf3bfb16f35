#pragma once

#include <stdexcept>

namespace neat {

// A configuration file that cannot be read or does not describe a valid
// configuration. what() is one line naming the file (and line, section and key
// where they apply) and what was expected.
class ConfigError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

}  // namespace neat
