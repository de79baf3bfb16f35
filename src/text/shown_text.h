#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// How the programs show, inside a one-line message, text they were given:
// the one flattening and the one quoting that zindle and zindle-lab share,
// so that a bad byte reads the same in both.

namespace text {

// `text` as one line readable on any terminal: line breaks become spaces,
// control characters, bytes that are not UTF-8 (a binary file quoted back)
// and a byte-order mark are written as \xNN.
std::string oneLine(std::string_view text);

// A quoted line is cut to this length, so that a message stays one readable
// line whatever the text holds.
constexpr std::size_t kExcerptLength = 80;

// A piece of given text to quote back: at most kExcerptLength bytes of it
// ("..." ends one that was cut), flattened by oneLine.
std::string excerpt(std::string_view text);

// `text` without the `blanks` at either end.
std::string trimmed(std::string_view text, std::string_view blanks = " \t\r\n");

}  // namespace text
