#include "text/number_text.h"

#include <charconv>

namespace text {

std::string shortestNumber(double value) {
    // The longest shortest form of a double, "-2.2250738585072014e-308", has 24 characters.
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

}  // namespace text
