#pragma once

#include <filesystem>

namespace files {

// The folder that holds the running program, links resolved. The programs
// keep their configuration (and the lab the floor picture) beside
// themselves, so this is where they look, whatever the working directory.
// Throws std::filesystem::filesystem_error when the program's own path
// cannot be read.
std::filesystem::path programFolder();

}  // namespace files
