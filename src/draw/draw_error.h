#pragma once

#include <stdexcept>
#include <string>

namespace draw {

// Every failure of the drawing layer: a one-line message that names the file,
// font family or window concerned and the platform's reason.
class DrawError : public std::runtime_error {
  public:
    explicit DrawError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace draw
