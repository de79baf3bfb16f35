#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "neat/config/config_error.h"

namespace neat {

enum class FitnessCriterion { Max, Mean, Min };
enum class SpeciesFitnessFunction { Max, Mean, Min, Median };
enum class InitialConnection { Full, Partial, None };

// Initial distribution, bounds and mutation of one floating-point gene attribute
// (a connection's weight, a node's bias or response).
struct FloatAttributeConfig {
    double initMean = 0.0;    // mean of the Gaussian drawn at creation and replacement
    double initStdev = 1.0;   // its standard deviation (>= 0)
    double minValue = -30.0;  // values are clamped to [minValue, maxValue]
    double maxValue = 30.0;
    double mutatePower = 0.5;  // stdev of the Gaussian perturbation
    double mutateRate = 0.8;   // probability, per gene, of a perturbation
    double replaceRate = 0.1;  // probability, per gene, of a fresh draw instead
};

// A gene attribute chosen from a list of names (activation or aggregation function).
struct ChoiceAttributeConfig {
    std::string defaultValue;
    std::vector<std::string> options;  // never empty; holds defaultValue
    double mutateRate = 0.0;           // probability, per node, of a fresh choice
};

struct RunConfig {
    int populationSize = 150;
    FitnessCriterion fitnessCriterion = FitnessCriterion::Max;
    double fitnessThreshold = 0.0;
    bool noFitnessTermination = false;  // true: only the generation limit ends a run
    // With the max criterion: a genome is a solution once it has reached the
    // threshold in this many evaluations in a row (a genome carried over
    // unchanged is evaluated again every generation), and the run ends with
    // the first solution. 1: the first genome to reach the threshold.
    int solutionEvaluations = 1;
    bool resetOnExtinction = true;  // false: complete extinction is an error
};

struct GenomeConfig {
    int numInputs = 0;   // input nodes take keys -1 ... -numInputs
    int numOutputs = 0;  // output nodes take keys 0 ... numOutputs - 1
    int numHidden = 0;   // hidden nodes in every initial genome
    InitialConnection initialConnection = InitialConnection::Full;
    double initialConnectionProbability = 1.0;  // used by Partial only
    bool feedForward = true;

    FloatAttributeConfig weight;
    FloatAttributeConfig bias;
    FloatAttributeConfig response;
    ChoiceAttributeConfig activation{"sigmoid", {"sigmoid"}, 0.0};
    ChoiceAttributeConfig aggregation{"sum", {"sum"}, 0.0};

    bool enabledDefault = true;
    double enabledMutateRate = 0.01;  // probability, per connection, of toggling

    double nodeAddProbability = 0.2;
    double nodeDeleteProbability = 0.2;
    double connectionAddProbability = 0.5;
    double connectionDeleteProbability = 0.5;
};

struct SpeciationConfig {
    double compatibilityThreshold = 3.0;
    double compatibilityDisjointCoefficient = 1.0;
    double compatibilityWeightCoefficient = 0.5;
    int targetSpecies = 0;  // 0: the threshold stays fixed; otherwise it is steered
    double thresholdAdjustStep = 0.3;
    double thresholdMinimum = 0.3;
};

struct StagnationConfig {
    int maxStagnation = 15;  // generations without improvement before removal
    SpeciesFitnessFunction speciesFitnessFunction = SpeciesFitnessFunction::Max;
    int speciesElitism = 0;  // the best species that are never removed as stagnant
};

struct ReproductionConfig {
    int elitism = 0;                 // best genomes of each species copied unchanged
    double survivalThreshold = 0.2;  // fraction of each species allowed to parent
    int minSpeciesSize = 2;
    double crossoverRate = 0.75;  // probability an offspring has two parents
};

// A configuration is a few kilobytes; the limit keeps a wrong path (a log, a
// device) from being read into memory whole. Every program reads its
// configuration through readConfigFile, so this is the only limit there is.
constexpr std::size_t kMaxConfigFileBytes = 1024 * 1024;

// The whole text of the configuration file `path`, which must be a regular
// file of at most kMaxConfigFileBytes; throws ConfigError "<path>: cannot
// read configuration file (<reason>)" before reading anything else.
std::string readConfigFile(const std::string& path);

// The whole configuration of one engine: the run and the engine's four standard
// components (genome encoding, reproduction, speciation, stagnation).
struct Config {
    RunConfig run;
    GenomeConfig genome;
    ReproductionConfig reproduction;
    SpeciationConfig speciation;
    StagnationConfig stagnation;

    // Reads (readConfigFile) and checks a configuration file; throws
    // ConfigError.
    static Config load(const std::string& path);
    // The same from text already in memory; `sourceName` names it in errors.
    // A UTF-8 byte-order mark at the start of `text` is skipped.
    static Config parse(const std::string& text, const std::string& sourceName);
};

// `text` without the UTF-8 byte-order mark some editors put first.
std::string withoutByteOrderMark(const std::string& text);

}  // namespace neat
