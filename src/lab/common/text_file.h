#pragma once

#include <cstdint>
#include <string>

namespace lab {

// The whole of a text file that zindle-lab reads (a genome file, a
// checkpoint). Files larger than `maxBytes` are refused rather than read, so
// a wrong path cannot make the program take all memory. Throws LabError
// naming the file and what was expected.
std::string readTextFile(const std::string& path, const std::string& what,
                         std::uintmax_t maxBytes = 256u * 1024u * 1024u);

}  // namespace lab
