/*
 * Turns the text of a configuration file into a checked Config. Config::parse drops a byte-order
 * mark, has the text split into raw sections against the key names in schema(), and gives each
 * section to its own read function. Those turn keys into typed fields, hold each number to a range
 * and check the rules that tie two keys together, reporting a breach through section.fail under
 * the key to change. The check of the initial population's size comes last, because it takes the
 * finished Config. Config::load does the same for a file, whose path then serves as the source
 * name in messages.
 */
#include "neat/config/config.h"

#include <sstream>

#include "files/regular_file.h"

#include "neat/config/config_file_reader.h"
#include "neat/config/config_section_reader.h"
#include "neat/config/config_size.h"
#include "neat/node_functions/activation.h"
#include "neat/node_functions/aggregation.h"
#include "text/number_text.h"

namespace neat {

namespace {

// Upper bounds for the whole numbers below, so that an absurd value is refused while reading and
// not met later as a huge allocation or loop.
constexpr int kMaxCount = 100000;    // population, species and generation counts
constexpr int kMaxNodeCount = 1000;  // inputs, outputs, initial hidden nodes

// The endings shared by weight, bias and response. readFloatAttribute spells the same seven
// itself, so a change here needs one there too.
const char* const kFloatAttributeKeys[] = {"init_mean",    "init_stdev",  "min",         "max",
                                           "mutate_power", "mutate_rate", "replace_rate"};

// The key names of each section, built on the first call and shared from then on. The read
// functions ask for keys by the same spelling, so a new key must be added both here and in its
// reader.
const KeySchema& schema() {
    static const KeySchema keys = [] {
        KeySchema result;
        result["run"] = {"population_size",        "fitness_criterion",   "fitness_threshold",
                         "no_fitness_termination", "reset_on_extinction", "solution_evaluations"};
        std::vector<std::string>& genome = result["genome"];
        genome = {"num_inputs",
                  "num_outputs",
                  "num_hidden",
                  "initial_connection",
                  "initial_connection_probability",
                  "feed_forward"};
        // Three attributes with seven endings each give 21 keys, from weight_init_mean to
        // response_replace_rate.
        for (const char* attribute : {"weight", "bias", "response"}) {
            for (const char* suffix : kFloatAttributeKeys) {
                genome.push_back(std::string(attribute) + "_" + suffix);
            }
        }
        // Gives six keys, such as activation_default and aggregation_mutate_rate, the ones
        // readChoiceAttribute asks for.
        for (const char* attribute : {"activation", "aggregation"}) {
            for (const char* suffix : {"default", "options", "mutate_rate"}) {
                genome.push_back(std::string(attribute) + "_" + suffix);
            }
        }
        for (const char* key : {"enabled_default", "enabled_mutate_rate", "node_add_prob",
                                "node_delete_prob", "conn_add_prob", "conn_delete_prob"}) {
            genome.push_back(key);
        }
        result["speciation"] = {"compatibility_threshold",
                                "compatibility_disjoint_coefficient",
                                "compatibility_weight_coefficient",
                                "target_species",
                                "threshold_adjust_step",
                                "threshold_minimum"};
        result["stagnation"] = {"max_stagnation", "species_fitness_func", "species_elitism"};
        result["reproduction"] = {"elitism", "survival_threshold", "min_species_size",
                                  "crossover_rate"};
        return result;
    }();
    return keys;
}

const NumberRange kProbability = NumberRange::between(0.0, 1.0);

// Keys read with a last argument beyond their range, here no_fitness_termination and
// solution_evaluations, fall back to it when the file leaves them out; the others have no such
// value.
RunConfig readRun(const ConfigSectionReader& section) {
    RunConfig run;
    run.populationSize = section.wholeNumber("population_size", 1, kMaxCount);
    // choice returns the position of the word in the list, and the cast takes it as the
    // enumerator. The list must therefore keep the order of the enum: "mean" is position 1. The
    // other casts of a choice below rest on the same match.
    run.fitnessCriterion =
        static_cast<FitnessCriterion>(section.choice("fitness_criterion", {"max", "mean", "min"}));
    run.fitnessThreshold = section.number("fitness_threshold", NumberRange::any());
    run.noFitnessTermination = section.boolean("no_fitness_termination", false);
    run.resetOnExtinction = section.boolean("reset_on_extinction");
    run.solutionEvaluations = section.wholeNumber("solution_evaluations", 1, kMaxCount, 1);
    // Ties two keys together, so it can be checked only after both are read: 5 evaluations pass
    // with max and are refused with mean or min, while 1 passes with each of them.
    if (run.solutionEvaluations > 1 && run.fitnessCriterion != FitnessCriterion::Max) {
        section.fail("solution_evaluations",
                     "1 unless fitness_criterion is max (a solution is one genome)");
    }
    return run;
}

// Reads the seven keys of one attribute, putting its name before each ending. Two pairs are
// checked against each other, each as soon as its second key is known.
FloatAttributeConfig readFloatAttribute(const ConfigSectionReader& section,
                                        const std::string& name) {
    FloatAttributeConfig attribute;
    attribute.initMean = section.number(name + "_init_mean", NumberRange::any());
    attribute.initStdev = section.number(name + "_init_stdev", NumberRange::atLeast(0.0));
    attribute.minValue = section.number(name + "_min", NumberRange::any());
    attribute.maxValue = section.number(name + "_max", NumberRange::any());
    // Equal bounds are allowed and pin the attribute to one value.
    if (attribute.maxValue < attribute.minValue) {
        section.fail(name + "_max", "a number >= " + name + "_min (" +
                                        text::shortestNumber(attribute.minValue) + ")");
    }
    attribute.mutatePower = section.number(name + "_mutate_power", NumberRange::atLeast(0.0));
    attribute.mutateRate = section.number(name + "_mutate_rate", kProbability);
    attribute.replaceRate = section.number(name + "_replace_rate", kProbability);
    // The two rates may add up to exactly 1 but no more. With a mutate rate of 0.75, a replace
    // rate of 0.25 passes, while 0.5 is refused with the message that it must lie in [0, 0.25].
    if (attribute.mutateRate + attribute.replaceRate > 1.0) {
        section.fail(name + "_replace_rate", "a number in [0, " +
                                                 text::shortestNumber(1.0 - attribute.mutateRate) +
                                                 "] (1 - " + name + "_mutate_rate)");
    }
    return attribute;
}

// Reads the names an attribute may take, its default and its mutation rate. The default has to
// pass twice: as one of the known names, then as one of the options this file offers.
ChoiceAttributeConfig readChoiceAttribute(const ConfigSectionReader& section,
                                          const std::string& name,
                                          const std::vector<std::string>& known) {
    ChoiceAttributeConfig attribute;
    attribute.options = section.nameList(name + "_options", known);
    // A position in known, not in attribute.options, so it must be looked up in known.
    std::size_t chosen = section.choice(name + "_default", known);
    attribute.defaultValue = known[chosen];
    bool offered = false;
    for (const std::string& option : attribute.options) {
        offered = offered || option == attribute.defaultValue;
    }
    if (!offered) {
        // The options joined by single spaces for the message: a and b are shown as (a b).
        std::string list;
        for (const std::string& option : attribute.options) {
            list += (list.empty() ? "" : " ") + option;
        }
        section.fail(name + "_default", "one of " + name + "_options (" + list + ")");
    }
    attribute.mutateRate = section.number(name + "_mutate_rate", kProbability);
    return attribute;
}

// Splits at whitespace. Repeated, leading or trailing spaces give no empty names, and an empty
// text gives an empty list.
std::vector<std::string> namesOf(const std::string& spaceSeparated) {
    std::istringstream words(spaceSeparated);
    std::vector<std::string> names;
    for (std::string word; words >> word;) {
        names.push_back(word);
    }
    return names;
}

GenomeConfig readGenome(const ConfigSectionReader& section) {
    GenomeConfig genome;
    genome.numInputs = section.wholeNumber("num_inputs", 1, kMaxNodeCount);
    genome.numOutputs = section.wholeNumber("num_outputs", 1, kMaxNodeCount);
    genome.numHidden = section.wholeNumber("num_hidden", 0, kMaxNodeCount);
    genome.initialConnection = static_cast<InitialConnection>(
        section.choice("initial_connection", {"full", "partial", "none"}));
    // The probability is needed only for partial connection. Given with full or none it is still
    // read, so a value out of range is reported; left out, the field keeps the value GenomeConfig
    // starts with.
    if (genome.initialConnection == InitialConnection::Partial ||
        section.has("initial_connection_probability")) {
        genome.initialConnectionProbability =
            section.number("initial_connection_probability", kProbability);
    }
    genome.feedForward = section.boolean("feed_forward");
    genome.weight = readFloatAttribute(section, "weight");
    genome.bias = readFloatAttribute(section, "bias");
    genome.response = readFloatAttribute(section, "response");
    // The names come from the node functions' own lists, so a function added there is accepted
    // here without a change. The temporary list lives until the call returns, and the result holds
    // copies of its strings.
    genome.activation = readChoiceAttribute(section, "activation", namesOf(activationNameList()));
    genome.aggregation =
        readChoiceAttribute(section, "aggregation", namesOf(aggregationNameList()));
    genome.enabledDefault = section.boolean("enabled_default");
    genome.enabledMutateRate = section.number("enabled_mutate_rate", kProbability);
    genome.nodeAddProbability = section.number("node_add_prob", kProbability);
    genome.nodeDeleteProbability = section.number("node_delete_prob", kProbability);
    genome.connectionAddProbability = section.number("conn_add_prob", kProbability);
    genome.connectionDeleteProbability = section.number("conn_delete_prob", kProbability);
    return genome;
}

// The threshold must be greater than 0, while either coefficient may be 0, which takes its term
// out of the distance.
SpeciationConfig readSpeciation(const ConfigSectionReader& section) {
    SpeciationConfig speciation;
    speciation.compatibilityThreshold =
        section.number("compatibility_threshold", NumberRange::above(0.0));
    speciation.compatibilityDisjointCoefficient =
        section.number("compatibility_disjoint_coefficient", NumberRange::atLeast(0.0));
    speciation.compatibilityWeightCoefficient =
        section.number("compatibility_weight_coefficient", NumberRange::atLeast(0.0));
    // Left out, the target is 0, which means no steering of the threshold.
    speciation.targetSpecies = section.wholeNumber("target_species", 0, kMaxCount, 0);
    // The steering keys matter only when a target is set; then they are required.
    if (speciation.targetSpecies > 0 || section.has("threshold_adjust_step")) {
        speciation.thresholdAdjustStep =
            section.number("threshold_adjust_step", NumberRange::above(0.0));
    }
    // As with the step above, a minimum given without a target is still checked; with neither, the
    // field keeps its starting value.
    if (speciation.targetSpecies > 0 || section.has("threshold_minimum")) {
        speciation.thresholdMinimum = section.number("threshold_minimum", NumberRange::above(0.0));
    }
    return speciation;
}

StagnationConfig readStagnation(const ConfigSectionReader& section) {
    StagnationConfig stagnation;
    stagnation.maxStagnation = section.wholeNumber("max_stagnation", 1, kMaxCount);
    stagnation.speciesFitnessFunction = static_cast<SpeciesFitnessFunction>(
        section.choice("species_fitness_func", {"max", "mean", "min", "median"}));
    stagnation.speciesElitism = section.wholeNumber("species_elitism", 0, kMaxCount);
    return stagnation;
}

// Elitism may be 0, but a species size may not fall below 1. A file without crossover_rate gets
// 0.75.
ReproductionConfig readReproduction(const ConfigSectionReader& section) {
    ReproductionConfig reproduction;
    reproduction.elitism = section.wholeNumber("elitism", 0, kMaxCount);
    reproduction.survivalThreshold =
        section.number("survival_threshold", NumberRange{0.0, 1.0, true});
    reproduction.minSpeciesSize = section.wholeNumber("min_species_size", 1, kMaxCount);
    reproduction.crossoverRate = section.number("crossover_rate", kProbability, 0.75);
    return reproduction;
}

}  // namespace

std::string withoutByteOrderMark(const std::string& text) {
    // Some editors start a UTF-8 file with the byte-order mark; it is not part
    // of the first line, and invisible in a message that quoted it.
    static const std::string mark = "\xEF\xBB\xBF";
    // compare looks at no more than the text has, so a text shorter than the three bytes, even an
    // empty one, simply differs and comes back unchanged. One mark at most is removed.
    return text.compare(0, mark.size(), mark) == 0 ? text.substr(mark.size()) : text;
}

Config Config::parse(const std::string& text, const std::string& sourceName) {
    std::map<std::string, RawSection> raw =
        readRawConfig(withoutByteOrderMark(text), sourceName, schema());
    // Makes the reader for one section. raw[name] adds an empty section if the map has none, so
    // the lookup itself cannot fail. raw lives until parse returns, longer than the readers made
    // from it.
    auto section = [&](const char* name) {
        return ConfigSectionReader(sourceName, name, raw[name]);
    };
    Config config;
    config.run = readRun(section("run"));
    config.genome = readGenome(section("genome"));
    config.speciation = readSpeciation(section("speciation"));
    config.stagnation = readStagnation(section("stagnation"));
    config.reproduction = readReproduction(section("reproduction"));
    checkInitialPopulationSize(config, sourceName);
    return config;
}

// Reads at most kMaxConfigFileBytes. A ReadError becomes a ConfigError with the path in front, so
// a caller meets an unreadable file and a wrong value as the same type; other exceptions pass
// through.
std::string readConfigFile(const std::string& path) {
    try {
        return files::readRegularFile(path, kMaxConfigFileBytes);
    } catch (const files::ReadError& error) {
        throw ConfigError(path + ": cannot read configuration file (" + error.what() + ")");
    }
}

// The bytes go to parse as they were read; the byte-order mark is dropped there, so text from
// elsewhere gets the same treatment.
Config Config::load(const std::string& path) {
    return parse(readConfigFile(path), path);
}

}  // namespace neat
