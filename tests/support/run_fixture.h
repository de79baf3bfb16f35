#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "support/scratch_dir.h"

// A training run's directory written by the test: the three tables and
// genom.txt, small but shaped like a real run's (species born and going
// extinct, a champion with hidden nodes and a disabled connection).
namespace run_fixture {

inline const char* const kFitness =
    "generation,best_fitness,mean_fitness,stdev_fitness\n"
    "0,1.5,0.4,0.3\n"
    "1,2.25,0.8,0.5\n"
    "2,4,1.1,0.9\n"
    "3,3.5,1.6,1.2\n";

inline const char* const kSpeciesSizes =
    "generation,species_1,species_2,species_4\n"
    "0,30,0,0\n"
    "1,20,10,0\n"
    "2,0,18,12\n"
    "3,0,15,15\n";

inline const char* const kSpeciesFitness =
    "generation,species_1,species_2,species_4\n"
    "0,0.4,,\n"
    "1,0.7,0.9,\n"
    "2,,1.2,1\n"
    "3,,1.4,1.8\n";

inline const char* const kGenome =
    "genome 17\n"
    "fitness 4\n"
    "node 0 output bias -0.5 response 1 activation sigmoid aggregation sum\n"
    "node 5 hidden bias 0.25 response 1 activation relu aggregation sum\n"
    "connection -1 0 weight 2 enabled\n"
    "connection -2 5 weight -1 enabled\n"
    "connection 5 0 weight 0.5 enabled\n"
    "connection -3 0 weight 1 disabled\n"
    "end\n";

inline void write(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    ASSERT_TRUE(out.good()) << path;
}

// The four files of a run into `dir`.
inline void writeRun(const std::filesystem::path& dir, const std::string& fitness = kFitness,
                     const std::string& sizes = kSpeciesSizes,
                     const std::string& speciesFitness = kSpeciesFitness,
                     const std::string& genome = kGenome) {
    std::filesystem::create_directories(dir);
    write(dir / "genome_fitness.csv", fitness);
    write(dir / "species_sizes.csv", sizes);
    write(dir / "species_fitness.csv", speciesFitness);
    write(dir / "genom.txt", genome + genome);  // winner and best, as the program writes it
}

// Names of the entries of a directory.
inline std::set<std::string> entries(const std::filesystem::path& dir) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

}  // namespace run_fixture
