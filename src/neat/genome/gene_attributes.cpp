/*
 * Draws, perturbs and clamps the numeric attributes of genes, and turns configured function names
 * into Activation and Aggregation values. Values that are drawn or perturbed pass through
 * clampToRange, while function names pass through a lookup that throws on an unknown one.
 * Randomness comes only from the caller's RandomSource, so the number and order of draws are part
 * of the result.
 */
#include "neat/genome/gene_attributes.h"

#include <stdexcept>
#include <string>

#include "random/random_source.h"

namespace neat {

// A NaN fails both comparisons and comes back as NaN.
double clampToRange(double value, const FloatAttributeConfig& config) {
    // Spelled out rather than std::clamp, whose behaviour is undefined when a
    // configuration built in code has min > max.
    if (value < config.minValue) {
        return config.minValue;
    }
    return value > config.maxValue ? config.maxValue : value;
}

double drawInitialValue(const FloatAttributeConfig& config, RandomSource& random) {
    return clampToRange(random.gaussian(config.initMean, config.initStdev), config);
}

double mutateValue(double value, const FloatAttributeConfig& config, RandomSource& random) {
    // A single draw picks the case, so the two rates are shares of one interval: with mutateRate
    // 0.7 and replaceRate 0.1, a draw of 0.65 perturbs, 0.75 replaces and 0.9 keeps.
    double draw = random.uniformReal();
    if (draw < config.mutateRate) {
        return clampToRange(value + random.gaussian(0.0, config.mutatePower), config);
    }
    if (draw < config.mutateRate + config.replaceRate) {
        return drawInitialValue(config, random);
    }
    return value;
}

namespace {

Activation activationNamed(const std::string& name) {
    if (auto activation = activationFromName(name)) {
        return *activation;
    }
    throw std::invalid_argument("unknown activation function '" + name +
                                "' (known: " + activationNameList() + ")");
}

Aggregation aggregationNamed(const std::string& name) {
    if (auto aggregation = aggregationFromName(name)) {
        return *aggregation;
    }
    throw std::invalid_argument("unknown aggregation function '" + name +
                                "' (known: " + aggregationNameList() + ")");
}

const std::string& pick(const ChoiceAttributeConfig& config, RandomSource& random) {
    // An empty list falls back to the default without using a draw; it would otherwise make `last`
    // -1 below.
    if (config.options.empty()) {
        return config.defaultValue;
    }
    int last = static_cast<int>(config.options.size()) - 1;
    return config.options[static_cast<std::size_t>(random.uniformInt(0, last))];
}

}  // namespace

Activation defaultActivation(const GenomeConfig& config) {
    return activationNamed(config.activation.defaultValue);
}

Aggregation defaultAggregation(const GenomeConfig& config) {
    return aggregationNamed(config.aggregation.defaultValue);
}

Activation randomActivation(const GenomeConfig& config, RandomSource& random) {
    return activationNamed(pick(config.activation, random));
}

Aggregation randomAggregation(const GenomeConfig& config, RandomSource& random) {
    return aggregationNamed(pick(config.aggregation, random));
}

}  // namespace neat
