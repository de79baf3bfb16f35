#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace lab {

// Whole files, for comparing what two runs left behind.
inline std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void writeFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// The results a training run leaves, one after the other with their names.
inline std::string resultsIn(const std::filesystem::path& dir) {
    std::string all;
    for (const char* name : {"genom.txt", "genome_fitness.csv", "species_sizes.csv",
                             "species_fitness.csv", "run.txt"}) {
        all += std::string("== ") + name + "\n" + readFile(dir / name);
    }
    return all;
}

}  // namespace lab
