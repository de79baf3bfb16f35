/*
 * Builds the text of a complete configuration in which the population size and the output bias are
 * the only values that vary. The two wrappers pick a bias of -5 or 5, and the caller gets the text
 * back as a string to store where the program will read it.
 */
#pragma once

#include <string>

// Configurations for running the real program in tests. Every network of
// `fixedOutputConfig` has no connection and keeps its output bias, so the
// balls all behave alike: a negative bias never jumps, a positive one always
// does, and every generation lasts exactly 39 frames.
inline std::string fixedOutputConfig(int populationSize, double outputBias) {
    // std::to_string writes six decimals, so -5.0 becomes "-5.000000" and a bias below that
    // precision would turn into zero. The same string serves as mean, minimum and maximum, which
    // keeps the three equal.
    const std::string bias = std::to_string(outputBias);
    return "[run]\n"
           "population_size = " +
           std::to_string(populationSize) +
           "\n"
           "fitness_criterion = max\n"
           "fitness_threshold = 1000\n"
           "no_fitness_termination = true\n"
           "reset_on_extinction = true\n"
           "[genome]\n"
           "num_inputs = 4\n"
           "num_outputs = 1\n"
           "num_hidden = 0\n"
           "initial_connection = none\n"
           "feed_forward = true\n"
           "weight_init_mean = 0\nweight_init_stdev = 1\nweight_min = -30\nweight_max = 30\n"
           "weight_mutate_power = 0.5\nweight_mutate_rate = 0.8\nweight_replace_rate = 0.1\n"
           "bias_init_mean = " +
           bias +
           "\nbias_init_stdev = 0\n"
           "bias_min = " +
           bias + "\nbias_max = " + bias +
           "\n"
           "bias_mutate_power = 0\nbias_mutate_rate = 0\nbias_replace_rate = 0\n"
           "response_init_mean = 1\nresponse_init_stdev = 0\nresponse_min = 1\nresponse_max = 1\n"
           "response_mutate_power = 0\nresponse_mutate_rate = 0\nresponse_replace_rate = 0\n"
           "activation_default = sigmoid\nactivation_options = sigmoid\nactivation_mutate_rate = "
           "0\n"
           "aggregation_default = sum\naggregation_options = sum\naggregation_mutate_rate = 0\n"
           "enabled_default = true\nenabled_mutate_rate = 0\n"
           "node_add_prob = 0\nnode_delete_prob = 0\nconn_add_prob = 0\nconn_delete_prob = 0\n"
           "[speciation]\n"
           "compatibility_threshold = 3\n"
           "compatibility_disjoint_coefficient = 1\n"
           "compatibility_weight_coefficient = 0.5\n"
           "[stagnation]\n"
           "max_stagnation = 15\n"
           "species_fitness_func = max\n"
           "species_elitism = 1\n"
           "[reproduction]\n"
           "elitism = 1\n"
           "survival_threshold = 0.2\n"
           "min_species_size = 1\n";
}

// A sigmoid crosses one half at zero, so with no inputs connected the sign of the bias alone
// decides the side, and -5 lies far from the crossing.
inline std::string neverJumpConfig(int populationSize) {
    return fixedOutputConfig(populationSize, -5.0);
}

// The mirror image of neverJumpConfig: 5 lies equally far on the high side of the sigmoid.
inline std::string alwaysJumpConfig(int populationSize) {
    return fixedOutputConfig(populationSize, 5.0);
}
