#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace lab {

// A 30-generation run of 1,000 genomes makes some hundreds of species, some
// tens of thousands of cells; plotting takes seconds at these limits and grows
// with them, so tables beyond them are refused rather than drawn for minutes.
constexpr std::size_t kMostSpecies = 5000;
constexpr std::size_t kMostCells = 1000000;

// species_sizes.csv or species_fitness.csv: one row per generation, one column
// per species ever seen.
struct SpeciesHistory {
    std::vector<int> generations;  // strictly increasing
    std::vector<int> speciesIds;   // the columns' ids, in table order, distinct
    // values[g][s]: species speciesIds[s] in generation generations[g]; empty
    // where the species did not exist (fitness table only).
    std::vector<std::vector<std::optional<double>>> values;
};

// The sizes table: every cell a count of genomes (0 for an absent species).
SpeciesHistory parseSpeciesSizes(const std::string& text, const std::string& file);

// The fitness table: every cell a mean fitness, or empty for an absent species.
SpeciesHistory parseSpeciesFitness(const std::string& text, const std::string& file);

}  // namespace lab
