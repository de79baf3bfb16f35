#pragma once

#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>

namespace text {

// The shortest decimal text that reads back as exactly `value`, e.g. "0.1",
// "-3", "1e-05". The one way numbers are written to files and messages, so
// that what a file holds and what an error quotes always agree.
std::string shortestNumber(double value);

// `value` as 16 lower-case hex digits, e.g. "00000000000000ff": the form of
// hashes and fingerprints in files.
std::string hexNumber(std::uint64_t value);

// `value` as a whole number of hundredths, the nearest one, halves away
// from zero: the one rounding of numbers shown to two places.
inline long long nearestHundredths(double value) {
    return std::llround(value * 100.0);
}

// The number that the whole of `word` spells in decimal (for floating
// point, as std::from_chars reads it, "nan" and "inf" included); empty for
// anything else, a sign or space around it included.
template <typename T>
std::optional<T> parseNumber(std::string_view word) {
    T value{};
    const auto result = std::from_chars(word.data(), word.data() + word.size(), value);
    if (result.ec != std::errc() || result.ptr != word.data() + word.size()) {
        return std::nullopt;
    }
    return value;
}

// The same for a finite double.
inline std::optional<double> parseFinite(std::string_view word) {
    const std::optional<double> value = parseNumber<double>(word);
    return value && std::isfinite(*value) ? value : std::nullopt;
}

}  // namespace text
