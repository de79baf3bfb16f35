#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "text/line_reader.h"

namespace text {

// A file's last line that guards everything before it against changes made
// after it was written: "checksum <16 hex digits>", the 64-bit FNV-1a hash
// of every byte before the line. Not a defence against someone who means to
// forge a file, but every edit by hand or by a broken copy is caught.

// FNV-1a, 64 bits, of `bytes`.
std::uint64_t fnv1a64(std::string_view bytes);

// The checksum line for `text`, to be appended to it.
std::string checksumLine(std::string_view text);

// Reads the reader's next line as the checksum line of everything before it,
// and then the end of the text; fails naming the line otherwise.
void readChecksumLine(LineReader& reader);

}  // namespace text
