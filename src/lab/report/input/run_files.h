#pragma once

#include <filesystem>
#include <string>

#include "lab/report/input/fitness_history.h"
#include "lab/report/input/run_record.h"
#include "lab/report/input/species_history.h"
#include "neat/genome/genome.h"

namespace lab {

// What a training run left in its working directory, read and checked.
struct RunFiles {
    FitnessHistory fitness;
    SpeciesHistory speciesSizes;
    SpeciesHistory speciesFitness;
    neat::Genome champion;  // the first genome of genom.txt
    RunRecord record;       // run.txt, when the run left one
};

// Reads genome_fitness.csv, species_sizes.csv, species_fitness.csv,
// genom.txt and, when there is one, run.txt from `directory`. Throws ReportError naming the first
// file that is missing or malformed, with its line where there is one.
RunFiles readRunFiles(const std::filesystem::path& directory);

// The first genome of a genom.txt text; `file` names it in errors. Refused
// when it is too large to lay out in reasonable time (see below).
neat::Genome parseChampion(const std::string& text, const std::string& file);

// Graphviz's layout time grows steeply with the graph: a few seconds at these
// sizes, minutes at twice them. Evolved champions stay far below.
constexpr int kLargestDrawnNodes = 150;        // output and hidden nodes
constexpr int kLargestDrawnConnections = 600;  // enabled ones

}  // namespace lab
