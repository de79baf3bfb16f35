/*
 * Compares genes and genomes, counts genes, and checks a genome against the configuration it
 * should fit. validate walks from the output count through nodes and connections to the cycle
 * search, and the first check that fails throws, so later checks may rely on earlier ones. Nothing
 * here changes a genome.
 */
#include "neat/genome/genome.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "neat/genome/connection_graph.h"

namespace neat {

// Doubles are compared exactly, so a gene holding a NaN is unequal even to its own copy.
bool operator==(const NodeGene& a, const NodeGene& b) {
    return a.key == b.key && a.bias == b.bias && a.response == b.response &&
           a.activation == b.activation && a.aggregation == b.aggregation;
}

bool operator==(const ConnectionGene& a, const ConnectionGene& b) {
    return a.key == b.key && a.weight == b.weight && a.enabled == b.enabled;
}

// thresholdStreak takes no part: genomes that differ only in it are equal. Two empty fitness
// values are equal, an empty and a set one are not.
bool operator==(const Genome& a, const Genome& b) {
    return a.key == b.key && a.fitness == b.fitness && a.numOutputs == b.numOutputs &&
           a.nodes == b.nodes && a.connections == b.connections;
}

int Genome::nodeCount() const {
    return static_cast<int>(nodes.size());
}

int Genome::hiddenNodeCount() const {
    // Keys alone tell hidden nodes from outputs: with numOutputs 2, nodes 0 and 1 are outputs and
    // node 5 is hidden.
    return static_cast<int>(std::count_if(nodes.begin(), nodes.end(), [this](const auto& entry) {
        return entry.first >= numOutputs;
    }));
}

int Genome::connectionCount() const {
    return static_cast<int>(connections.size());
}

int Genome::enabledConnectionCount() const {
    return static_cast<int>(std::count_if(connections.begin(), connections.end(),
                                          [](const auto& entry) { return entry.second.enabled; }));
}

namespace {

std::string describe(const ConnectionKey& key) {
    return "connection " + std::to_string(key.input) + " -> " + std::to_string(key.output);
}

// The caller builds `what` before the call, even when the check holds, so each check costs its
// message.
void check(bool holds, GenomeKey genome, const std::string& what) {
    if (!holds) {
        throw GenomeInvariantError("genome " + std::to_string(genome) + ": " + what);
    }
}

bool inRange(double value, const FloatAttributeConfig& config) {
    // The finiteness test matters when a bound is itself infinite: an infinite value would then
    // pass both comparisons.
    return std::isfinite(value) && value >= config.minValue && value <= config.maxValue;
}

bool offered(const ChoiceAttributeConfig& config, const std::string& name) {
    return std::find(config.options.begin(), config.options.end(), name) != config.options.end();
}

}  // namespace

void Genome::validate(const GenomeConfig& config) const {
    check(numOutputs == config.numOutputs, key,
          "records " + std::to_string(numOutputs) + " outputs, configuration has " +
              std::to_string(config.numOutputs));
    // Looks for each output by key, since a plain node count could be made up by hidden nodes.
    for (NodeKey output = 0; output < config.numOutputs; ++output) {
        check(nodes.count(output) == 1, key, "output node " + std::to_string(output) + " missing");
    }
    for (const auto& [nodeKey, node] : nodes) {
        std::string name = "node " + std::to_string(nodeKey);
        check(nodeKey >= 0, key, name + " has a negative (input) key");
        // The key is held twice, in the map entry and in the gene, and code that changes one must
        // change the other.
        check(node.key == nodeKey, key, name + " is stored under the wrong key");
        check(inRange(node.bias, config.bias), key, name + " bias out of range");
        check(inRange(node.response, config.response), key, name + " response out of range");
        check(offered(config.activation, activationName(node.activation)), key,
              name + " has an activation not among the options");
        check(offered(config.aggregation, aggregationName(node.aggregation)), key,
              name + " has an aggregation not among the options");
    }
    for (const auto& [connectionKey, connection] : connections) {
        std::string name = describe(connectionKey);
        check(connection.key == connectionKey, key, name + " is stored under the wrong key");
        // With numInputs 3, sources -3 to -1 are inputs. A source of -4 fails both tests, because
        // the node loop has already ruled out negative node keys.
        bool fromInput = connectionKey.input < 0 && connectionKey.input >= -config.numInputs;
        check(fromInput || nodes.count(connectionKey.input) == 1, key,
              name + " starts at an unknown node");
        // The node lookup below would reject a negative target too; testing it first gives the
        // more exact message.
        check(connectionKey.output >= 0, key, name + " ends at an input");
        check(nodes.count(connectionKey.output) == 1, key, name + " ends at an unknown node");
        check(inRange(connection.weight, config.weight), key, name + " weight out of range");
    }
    if (config.feedForward) {
        // Passing false makes disabled connections count as well. The search is skipped for
        // configurations that allow recurrent connections.
        check(!hasCycle(connections, false), key, "connections form a cycle");
    }
}

}  // namespace neat
