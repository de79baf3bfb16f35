#pragma once

#include <string>

namespace files {

// Flushes standard output (both the C++ and the C stream) and throws
// std::runtime_error "standard output: cannot write <what> (<reason>)" when
// anything printed so far did not reach it: a full disk, a closed pipe or
// descriptor. Output lost that way is a failure, never a normal end.
void checkStandardOutput(const std::string& what);

}  // namespace files
