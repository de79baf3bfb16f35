#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace lab {

// A run's tables and genomes are a few kilobytes; anything far beyond that is
// not one of them and is refused before it is read.
constexpr std::size_t kLargestInputBytes = 64u * 1024u * 1024u;

// The whole content of a regular file. Throws ReportError naming the file when
// it is missing, unreadable, not a regular file (a FIFO is refused without
// waiting for a writer) or larger than `largest` bytes.
std::string readInputFile(const std::filesystem::path& path,
                          std::size_t largest = kLargestInputBytes);

}  // namespace lab
