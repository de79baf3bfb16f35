#pragma once

#include <cstddef>
#include <string>

namespace neat {

// Lines are at most this long; the ini reader underneath cuts longer ones.
constexpr std::size_t kMaxConfigLineLength = 198;

// Checks every line of a configuration against the format of docs/config.md
// before the ini reader sees it, since that reader quietly gives meaning to
// more than the format allows (inline comments, "key: value", indented
// continuation lines, spaces in headers, a NUL that ends the line early).
// A line is blank, a comment starting with '#' or ';' in its first column, a
// section header "[name]", or "key = value" with the key in the first column.
// Throws ConfigError "<sourceName>: line <n>: expected ..., got ..." for the
// first line that is none of these.
void checkConfigLines(const std::string& text, const std::string& sourceName);

}  // namespace neat
