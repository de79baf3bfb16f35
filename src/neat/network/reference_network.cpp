#include "neat/network/reference_network.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <stdexcept>

namespace neat {

namespace {

double plainActivation(Activation activation, double x, SigmoidFormula sigmoid) {
    switch (activation) {
        case Activation::Sigmoid:
            return sigmoid(x);
        case Activation::Tanh:
            return std::tanh(x);
        case Activation::Relu:
            return x > 0.0 ? x : 0.0;
        case Activation::Elu:
            return x > 0.0 ? x : std::expm1(std::max(x, -60.0));
        case Activation::Identity:
            return x;
        case Activation::Clamped:
            return std::clamp(x, -1.0, 1.0);
        case Activation::Gauss:
            return std::exp(-x * x);
        case Activation::Sin:
            return std::sin(x);
        case Activation::Abs:
            return std::fabs(x);
        case Activation::Softplus:
            return x > 40.0 ? x : std::log1p(std::exp(x));
        case Activation::Hat:
            return std::max(0.0, 1.0 - std::fabs(x));
        case Activation::Square:
            return x * x;
    }
    throw std::logic_error("reference network: no plain form for an activation");
}

// Folds the weighted inputs in connection-key order, as the network must.
double plainAggregation(Aggregation aggregation, const std::vector<double>& weighted) {
    if (weighted.empty()) {
        return 0.0;
    }
    double result = weighted[0];
    for (std::size_t i = 1; i < weighted.size(); ++i) {
        const double x = weighted[i];
        switch (aggregation) {
            case Aggregation::Sum:
            case Aggregation::Mean:
                result += x;
                break;
            case Aggregation::Product:
                result *= x;
                break;
            case Aggregation::Max:
                result = x > result ? x : result;
                break;
            case Aggregation::Min:
                result = x < result ? x : result;
                break;
            case Aggregation::MaxAbs:
                result = std::fabs(x) > std::fabs(result) ? x : result;
                break;
        }
    }
    return aggregation == Aggregation::Mean ? result / static_cast<double>(weighted.size())
                                            : result;
}

}  // namespace

double librarySigmoid(double x) {
    return 1.0 / (1.0 + std::exp(-4.9 * std::clamp(x, -60.0, 60.0)));
}

std::vector<double> referenceOutputs(const Genome& genome, int numOutputs,
                                     const std::vector<double>& inputs, SigmoidFormula sigmoid) {
    std::map<NodeKey, double> known;
    std::function<double(NodeKey)> value = [&](NodeKey key) -> double {
        if (key < 0) {
            return inputs.at(static_cast<std::size_t>(-1 - key));
        }
        const auto found = known.find(key);
        if (found != known.end()) {
            return found->second;
        }
        std::vector<double> weighted;
        for (const auto& [connection, gene] : genome.connections) {
            if (gene.enabled && connection.output == key) {
                weighted.push_back(value(connection.input) * gene.weight);
            }
        }
        const NodeGene& node = genome.nodes.at(key);
        const double x = node.bias + node.response * plainAggregation(node.aggregation, weighted);
        return known[key] = plainActivation(node.activation, x, sigmoid);
    };
    std::vector<double> outputs;
    for (NodeKey output = 0; output < numOutputs; ++output) {
        outputs.push_back(value(output));
    }
    return outputs;
}

}  // namespace neat
