#pragma once

#include <cstdint>
#include <string>

#include <CLI/CLI.hpp>

#include "game/game_config.h"
#include "neat/genome/genome.h"

namespace lab {

// What play and score are told alike: the genome file, which genome of it,
// the configuration to build it with and the courses, as typed.
struct GenomeChoiceOptions {
    std::string genomeFile;
    std::string seed;
    std::string coursesOf = "score";  // which stream of courses --seed names
    std::string config;
    std::string index = "0";
};

// Registers GENOME_FILE, --seed, --courses-of, --config and --index on
// `command`.
void addGenomeChoiceOptions(CLI::App& command, GenomeChoiceOptions& options);

// The seed of the courses to play: --seed, or one drawn unpredictably, given
// as `seed`, is the score's own (the default) or a training run's, whose
// training, validation or test courses --courses-of then asks for.
std::uint64_t courseSeedOf(const GenomeChoiceOptions& options, std::uint64_t seed);

struct ChosenGenome {
    game::GameConfig game;
    neat::Genome genome;
};

// The configuration (the shipped one when none is given) and the chosen
// genome, checked against it. Throws LabError naming the option or file.
ChosenGenome loadChosenGenome(const GenomeChoiceOptions& options);

}  // namespace lab
