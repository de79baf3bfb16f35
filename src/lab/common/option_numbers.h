#pragma once

#include <cstdint>
#include <string>

namespace lab {

// Whole numbers given on the command line, read strictly: all of `text` must
// be the number, within [min, max]. Throws LabError naming `option` and the
// range expected, so "--generations abc" and "--generations 0" are refused
// with the same kind of line.
long long parseWholeNumber(const std::string& option, const std::string& text, long long min,
                           long long max);

// A seed: any whole number from 0 to 2^64 - 1.
std::uint64_t parseSeed(const std::string& option, const std::string& text);

}  // namespace lab
