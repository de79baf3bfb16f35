/*
 * Reads command-line numbers with std::from_chars and accepts them only when the whole text was
 * used up.
 */
#include "lab/common/option_numbers.h"

#include <charconv>
#include <system_error>

#include "lab/common/lab_error.h"
#include "text/shown_text.h"

namespace lab {

namespace {

std::string shown(const std::string& text) {
    return "'" + text::excerpt(text) + "'";
}

}  // namespace

long long parseWholeNumber(const std::string& option, const std::string& text, long long min,
                           long long max) {
    long long value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character that does not fit, so "12x" yields 12 with ptr at
    // the x; the comparison with the end refuses it.
    if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size() ||
        value < min || value > max) {
        throw UsageError(option, "expected a whole number from " + std::to_string(min) + " to " +
                                     std::to_string(max) + ", got " + shown(text));
    }
    return value;
}

std::uint64_t parseSeed(const std::string& option, const std::string& text) {
    std::uint64_t value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // For an unsigned type from_chars takes no minus sign, so "-1" fails instead of wrapping to
    // 2^64 - 1.
    if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size()) {
        throw UsageError(
            option, "expected a whole number from 0 to 18446744073709551615, got " + shown(text));
    }
    return value;
}

}  // namespace lab
