/*
 * Turns the shared command line options into a configuration, a genome and a course seed. Parsing
 * leaves the options as text; loadChosenGenome() and courseSeedOf() interpret them afterwards. One
 * table of stream names serves both the check at parsing and the later lookup, so a name added
 * there is accepted and understood alike.
 */
#include "lab/common/genome_choice.h"

#include <map>

#include "game/run_rules.h"
#include "game/shipped_files.h"
#include "lab/common/genome_file.h"
#include "lab/common/option_numbers.h"

namespace lab {

namespace {

const std::map<std::string, game::CourseStream>& streamNames() {
    static const std::map<std::string, game::CourseStream> names{
        {"score", game::CourseStream::Score},
        {"training", game::CourseStream::Training},
        {"validation", game::CourseStream::Validation},
        {"test", game::CourseStream::Test}};
    return names;
}

}  // namespace

// CLI11 keeps references to the fields of `options` and fills them while parsing, so `options`
// must outlive the parse.
void addGenomeChoiceOptions(CLI::App& command, GenomeChoiceOptions& options) {
    command.add_option("GENOME_FILE", options.genomeFile, "Genome texts, as genom.txt holds them")
        ->type_name("FILE")
        ->required();
    command.add_option("--seed", options.seed, "Seed of the courses (default: unpredictable)")
        ->type_name("S");
    command
        .add_option("--courses-of", options.coursesOf,
                    "Whose courses --seed names: score (courses of the seed itself, which no "
                    "run trains, validates or tests on), or training, validation or test (the "
                    "courses the training run with seed S drew for that part, in its order)")
        ->type_name("STREAM")
        ->check(CLI::IsMember(streamNames()))
        ->capture_default_str();
    command
        .add_option("--config", options.config,
                    "NEAT configuration file (default: config-params.txt beside the program)")
        ->type_name("FILE");
    command.add_option("--index", options.index, "Which genome of the file, from 0")
        ->type_name("I")
        ->capture_default_str();
}

ChosenGenome loadChosenGenome(const GenomeChoiceOptions& options) {
    // The index is parsed before any file is read, so a mistyped one is reported first. The upper
    // limit fits an int; whether the file holds that many genomes is for loadGenome() to check.
    const int index = static_cast<int>(parseWholeNumber("--index", options.index, 0, 1000000));
    game::GameConfig game = game::loadGameConfig(
        options.config.empty() ? game::shippedFilePath(game::WINDOW_CONFIG_FILE) : options.config);
    neat::Genome genome = loadGenome(options.genomeFile, index, game.config);
    // The game is moved from here, after loadGenome() has finished with its configuration.
    return {std::move(game), std::move(genome)};
}

std::uint64_t courseSeedOf(const GenomeChoiceOptions& options, std::uint64_t seed) {
    const auto stream = streamNames().find(options.coursesOf);
    // The parser refuses unknown names, so the fallback to Score serves options filled in by code.
    // With "training" and seed 7 the result is courseStreamSeed(Training, 7).
    return game::courseStreamSeed(
        stream == streamNames().end() ? game::CourseStream::Score : stream->second, seed);
}

}  // namespace lab
