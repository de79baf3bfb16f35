#pragma once

#include <string>

#include <CLI/CLI.hpp>

#include "lab/common/game_config.h"
#include "neat/genome/genome.h"

// What play and score are told alike: the genome file, which genome of it,
// the configuration to build it with and the seed of the courses, as typed.
struct GenomeChoiceOptions {
    std::string genomeFile;
    std::string seed;
    std::string config;
    std::string index = "0";
};

// Registers GENOME_FILE, --seed, --config and --index on `command`.
void addGenomeChoiceOptions(CLI::App& command, GenomeChoiceOptions& options);

struct ChosenGenome {
    GameConfig game;
    neat::Genome genome;
};

// The configuration (the shipped one when none is given) and the chosen
// genome, checked against it. Throws LabError naming the option or file.
ChosenGenome loadChosenGenome(const GenomeChoiceOptions& options);
