#include "text/number_text.h"

#include <charconv>
#include <cstdio>

namespace text {

std::string shortestNumber(double value) {
    // The longest shortest form of a double, "-2.2250738585072014e-308", has 24 characters.
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string hexNumber(std::uint64_t value) {
    char buffer[17];
    std::snprintf(buffer, sizeof buffer, "%016llx", static_cast<unsigned long long>(value));
    return buffer;
}

}  // namespace text
