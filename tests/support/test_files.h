#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

// Whole files as the tests of every folder read and write them: the bytes
// as they are, "" for a file that cannot be read.
inline std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void writeFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}
