#pragma once

#include <cstdint>
#include <ostream>

namespace draw {

// An opaque colour as 8-bit red, green and blue.
struct Color {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
};

inline bool operator==(Color a, Color b) {
    return a.r == b.r && a.g == b.g && a.b == b.b;
}
inline bool operator!=(Color a, Color b) {
    return !(a == b);
}

// Lets test failures print "(255, 0, 0)" instead of raw bytes.
inline std::ostream& operator<<(std::ostream& out, Color c) {
    return out << '(' << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ')';
}

constexpr Color BLACK{0, 0, 0};
constexpr Color WHITE{255, 255, 255};
constexpr Color RED{255, 0, 0};

}  // namespace draw
