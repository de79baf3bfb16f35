#include "lab/common/genome_choice.h"

#include "lab/common/genome_file.h"
#include "lab/common/option_numbers.h"

void addGenomeChoiceOptions(CLI::App& command, GenomeChoiceOptions& options) {
    command.add_option("GENOME_FILE", options.genomeFile, "Genome texts, as genom.txt holds them")
        ->type_name("FILE")
        ->required();
    command.add_option("--seed", options.seed, "Seed of the courses (default: unpredictable)")
        ->type_name("S");
    command
        .add_option("--config", options.config,
                    "NEAT configuration file (default: config-params.txt beside the program)")
        ->type_name("FILE");
    command.add_option("--index", options.index, "Which genome of the file, from 0")
        ->type_name("I")
        ->capture_default_str();
}

ChosenGenome loadChosenGenome(const GenomeChoiceOptions& options) {
    const int index = static_cast<int>(parseWholeNumber("--index", options.index, 0, 1000000));
    GameConfig game = loadGameConfig(options.config.empty() ? defaultConfigPath() : options.config);
    neat::Genome genome = loadGenome(options.genomeFile, index, game.config);
    return {std::move(game), std::move(genome)};
}
