#pragma once

#include <string>

namespace files {

// Replaces the file `path` with `content` as a whole: the text goes to a new
// temporary file in the same directory, which is then renamed over `path`.
// A failure on the way leaves an existing file as it was and no half-written
// one; it throws std::runtime_error naming `path` and the reason.
//
// The temporary file has a name no one can guess and is created anew, so a
// link or FIFO planted under a predictable name is never followed or waited on.
void replaceFileWhole(const std::string& path, const std::string& content);

}  // namespace files
