#pragma once

#include <cstddef>
#include <initializer_list>
#include <vector>

#include "neat/config/config.h"
#include "neat/genome/genome.h"
#include "neat/node_functions/activation.h"
#include "neat/node_functions/aggregation.h"

namespace neat {

// The phenotype of a genome, built once and evaluated many times.
// Only enabled connections count, and only nodes from which some output can be
// reached take part; they are evaluated in topological order. Each node computes
//     activation(bias + response * aggregation(weight_i * value_i ...))
// with the aggregation of no inputs being 0, so a node (an output included) with
// no incoming connection outputs activation(bias).
//
// Evaluation is one pass over flat arrays built at creation: no map look-up, no
// allocation and no virtual call per activate().
class FeedForwardNetwork {
  public:
    // Throws std::invalid_argument when the genome's enabled connections that
    // lead to an output form a cycle, refer to a node the genome lacks or to an
    // input outside -1 ... -numInputs, or when an output node is missing.
    static FeedForwardNetwork create(const Genome& genome, const Config& config);
    static FeedForwardNetwork create(const Genome& genome, const GenomeConfig& config);

    // Evaluates the network; the result holds one value per output, in output-key
    // order 0 ... numOutputs-1, and stays valid until the next activate() call.
    // Throws std::invalid_argument when the number of inputs is not numInputs.
    const std::vector<double>& activate(const double* inputs, std::size_t count);
    const std::vector<double>& activate(const std::vector<double>& inputs) {
        return activate(inputs.data(), inputs.size());
    }
    const std::vector<double>& activate(std::initializer_list<double> inputs) {
        return activate(inputs.begin(), inputs.size());
    }

    // Nodes and connections that take part in evaluation (after pruning).
    std::size_t evaluatedNodeCount() const { return nodes_.size(); }
    std::size_t evaluatedConnectionCount() const { return links_.size(); }

  private:
    struct Link {
        std::size_t source;  // index into values_
        double weight;
    };
    struct Node {
        std::size_t target;     // index into values_
        std::size_t firstLink;  // [firstLink, endLink) in links_
        std::size_t endLink;
        double bias;
        double response;
        Activation activation;
        Aggregation aggregation;
    };

    FeedForwardNetwork() = default;

    std::size_t numInputs_ = 0;
    std::vector<double> values_;  // inputs first, then every evaluated node
    std::vector<Node> nodes_;     // topological order
    std::vector<Link> links_;     // grouped by target node
    std::vector<std::size_t> outputIndices_;
    std::vector<double> outputs_;
};

}  // namespace neat
