#pragma once

#include "neat/config/config.h"
#include "neat/node_functions/activation.h"
#include "neat/node_functions/aggregation.h"

class RandomSource;

// Drawing and mutating single gene attributes, shared by genome creation,
// mutation and crossover.
namespace neat {

// A value from the attribute's initial Gaussian, clamped to its range.
double drawInitialValue(const FloatAttributeConfig& config, RandomSource& random);

// One draw r in [0, 1): r < mutateRate perturbs by a Gaussian of stdev
// mutatePower, mutateRate <= r < mutateRate + replaceRate draws a fresh initial
// value, otherwise the value stays. The result is clamped to the range.
double mutateValue(double value, const FloatAttributeConfig& config, RandomSource& random);

double clampToRange(double value, const FloatAttributeConfig& config);

// The configured default and options as functions; throws std::invalid_argument
// when a configuration built in code names an unknown function.
Activation defaultActivation(const GenomeConfig& config);
Aggregation defaultAggregation(const GenomeConfig& config);
Activation randomActivation(const GenomeConfig& config, RandomSource& random);
Aggregation randomAggregation(const GenomeConfig& config, RandomSource& random);

}  // namespace neat
