/*
 * Builds the fixtures of the neat tests and two plain answers to compare results with. The genome
 * settings are layered: handConfig gives wide ranges and every function, busyMutationConfig
 * narrows the ranges and raises the mutation rates, and evaluationPathConfig adds hidden nodes and
 * may cut the functions down to one pair. A change in an earlier layer therefore reaches the later
 * ones unless they assign the same field. Genomes made by hand go through node and makeGenome, and
 * can then be given to referenceOutputs or hasCycleSlow.
 */
#include "test_support.h"

#include <functional>
#include <map>
#include <set>

#include "neat/network/reference_network.h"
#include "neat/node_functions/activation.h"
#include "neat/node_functions/aggregation.h"

namespace neat_test {

// A setting added to the configuration needs a line here with a value unlike its default;
// otherwise a reader that skips the key would go unnoticed.
std::string completeConfigText() {
    return R"(# every key, with values unlike the built-in defaults
[run]
population_size = 37
fitness_criterion = mean
fitness_threshold = 12.5
no_fitness_termination = true
reset_on_extinction = false

[genome]
num_inputs = 4
num_outputs = 2
num_hidden = 3
initial_connection = partial
initial_connection_probability = 0.625
feed_forward = false
weight_init_mean = 0.25
weight_init_stdev = 1.5
weight_min = -7
weight_max = 8
weight_mutate_power = 0.125
weight_mutate_rate = 0.7
weight_replace_rate = 0.05
bias_init_mean = -0.5
bias_init_stdev = 0.75
bias_min = -6
bias_max = 5
bias_mutate_power = 0.375
bias_mutate_rate = 0.6
bias_replace_rate = 0.15
response_init_mean = 1.25
response_init_stdev = 0
response_min = -3
response_max = 4
response_mutate_power = 0.0625
response_mutate_rate = 0.02
response_replace_rate = 0.03
activation_default = tanh
activation_options = tanh relu gauss
activation_mutate_rate = 0.11
aggregation_default = max
aggregation_options = sum max
aggregation_mutate_rate = 0.12
enabled_default = false
enabled_mutate_rate = 0.013
node_add_prob = 0.31
node_delete_prob = 0.32
conn_add_prob = 0.33
conn_delete_prob = 0.34

[speciation]
compatibility_threshold = 2.75
compatibility_disjoint_coefficient = 1.125
compatibility_weight_coefficient = 0.625
target_species = 9
threshold_adjust_step = 0.45
threshold_minimum = 0.55

[stagnation]
max_stagnation = 17
species_fitness_func = median
species_elitism = 3

[reproduction]
elitism = 4
survival_threshold = 0.35
min_species_size = 5
crossover_rate = 0.6
)";
}

neat::GenomeConfig handConfig(int inputs, int outputs) {
    neat::GenomeConfig config;
    config.numInputs = inputs;
    config.numOutputs = outputs;
    config.numHidden = 0;
    config.feedForward = true;
    // The three attributes share one type, so a loop over their addresses sets the range in the
    // configuration itself rather than in copies.
    for (neat::FloatAttributeConfig* attribute : {&config.weight, &config.bias, &config.response}) {
        attribute->minValue = -100.0;
        attribute->maxValue = 100.0;
    }
    config.activation.defaultValue = "identity";
    // Cleared first so that the list ends up with each function once, whatever the struct started
    // with.
    config.activation.options.clear();
    for (neat::Activation activation : neat::allActivations()) {
        config.activation.options.push_back(neat::activationName(activation));
    }
    config.aggregation.defaultValue = "sum";
    config.aggregation.options.clear();
    for (neat::Aggregation aggregation : neat::allAggregations()) {
        config.aggregation.options.push_back(neat::aggregationName(aggregation));
    }
    return config;
}

neat::GenomeConfig busyMutationConfig(int inputs, int outputs, bool feedForward) {
    neat::GenomeConfig config = handConfig(inputs, outputs);
    config.feedForward = feedForward;
    // These replace the range of 100 either way from handConfig. Fields not named here, such as
    // the initial mean, keep what they had.
    for (neat::FloatAttributeConfig* attribute : {&config.weight, &config.bias, &config.response}) {
        attribute->minValue = -3.0;
        attribute->maxValue = 3.0;
        attribute->initStdev = 2.0;
        attribute->mutatePower = 1.0;
        attribute->mutateRate = 0.5;
        attribute->replaceRate = 0.2;
    }
    config.activation.mutateRate = 0.2;
    config.aggregation.mutateRate = 0.2;
    config.enabledMutateRate = 0.1;
    config.nodeAddProbability = 0.5;
    config.nodeDeleteProbability = 0.2;
    config.connectionAddProbability = 0.8;
    config.connectionDeleteProbability = 0.3;
    return config;
}

neat::GenomeConfig evaluationPathConfig(bool sumSigmoidOnly) {
    neat::GenomeConfig config = busyMutationConfig(4, 2, true);
    config.numHidden = 3;
    if (sumSigmoidOnly) {
        // The whole attribute is replaced, which also drops the mutation rate of 0.2 to 0. Without
        // this branch the default stays identity, with every activation as an option.
        config.activation = {"sigmoid", {"sigmoid"}, 0.0};
        config.aggregation = {"sum", {"sum"}, 0.0};
    }
    return config;
}

// The response comes last among the parameters, so that it can be left to its default, but third
// in NodeGene; keep the two orders apart when editing.
neat::NodeGene node(neat::NodeKey key, double bias, neat::Activation activation,
                    neat::Aggregation aggregation, double response) {
    return neat::NodeGene{key, bias, response, activation, aggregation};
}

neat::Genome makeGenome(int numOutputs, const std::vector<neat::NodeGene>& nodes,
                        const std::vector<Link>& links) {
    neat::Genome genome;
    genome.numOutputs = numOutputs;
    for (const neat::NodeGene& gene : nodes) {
        // Genes are stored under their own key, so of two nodes with the same key the later one
        // replaces the earlier. The same holds for links with equal ends.
        genome.nodes[gene.key] = gene;
    }
    for (const Link& link : links) {
        neat::ConnectionKey key{link.from, link.to};
        genome.connections[key] = neat::ConnectionGene{key, link.weight, link.enabled};
    }
    // The genome's own key is not set here, unlike in evolution_test::genomeWith; a test that
    // needs one must assign it.
    return genome;
}

std::vector<double> referenceOutputs(const neat::Genome& genome, int numOutputs,
                                     const std::vector<double>& inputs) {
    return neat::referenceOutputs(genome, numOutputs, inputs, neat::NodeFormulas::Engine);
}

// Runs one depth-first walk per node gene and scans all connections at each step, which is slow
// but simple enough to check by eye. The enabled flag is not read, so a disabled connection can
// close a cycle too.
bool hasCycleSlow(const neat::Genome& genome) {
    // A node lies on a cycle when it can reach itself; try every node.
    for (const auto& entry : genome.nodes) {
        std::set<neat::NodeKey> seen;
        std::vector<neat::NodeKey> frontier{entry.first};
        while (!frontier.empty()) {
            neat::NodeKey current = frontier.back();
            frontier.pop_back();
            for (const auto& [key, gene] : genome.connections) {
                if (key.input != current) {
                    continue;
                }
                // Tested before the seen set, so a connection from a node to itself is found on
                // the first step.
                if (key.output == entry.first) {
                    return true;
                }
                // Only keys met for the first time are followed, which ends the walk when it runs
                // into a cycle that misses the start. With 1→2, 2→3 and 3→2, the walk from 1 meets
                // 2 again and stops; the walk from 2 then returns true.
                if (seen.insert(key.output).second) {
                    frontier.push_back(key.output);
                }
            }
        }
    }
    return false;
}

}  // namespace neat_test
