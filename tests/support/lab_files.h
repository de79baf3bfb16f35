#pragma once

#include <filesystem>
#include <string>

#include "support/test_files.h"

namespace lab {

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
