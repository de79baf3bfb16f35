/*
 * Evaluates a genome by plain recursion: each output asks for the values of the nodes that feed
 * it, down to the inputs. A node's weighted inputs are collected, folded, scaled by its response
 * and shifted by its bias, then passed to the engine's activation or to the formulas written out
 * here. Results are kept within one call of referenceOutputs, so nothing carries over to the next.
 */
#include "neat/network/reference_network.h"

#include <cmath>
#include <functional>
#include <map>
#include <stdexcept>

#include "neat/node_functions/activation.h"

namespace neat {

namespace {

// Folds the weighted inputs in connection-key order, as the network must.
double plainAggregation(Aggregation aggregation, const std::vector<double>& weighted) {
    // The fold starts from the first element, so an empty list must leave here; this also keeps
    // Mean from dividing by zero.
    if (weighted.empty()) {
        return 0.0;
    }
    // Starting from a real input and not from 0 keeps Max and Min right: for -3 and -5, Max gives
    // -3.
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
                // Compares magnitudes but keeps the sign: 2 then -3 gives -3, and on a tie the
                // earlier input stays.
                result = std::fabs(x) > std::fabs(result) ? x : result;
                break;
        }
    }
    return aggregation == Aggregation::Mean ? result / static_cast<double>(weighted.size())
                                            : result;
}

}  // namespace

double librarySigmoid(double x) {
    const double clamped = x < -60.0 ? -60.0 : (x > 60.0 ? 60.0 : x);
    return 1.0 / (1.0 + std::exp(-4.9 * clamped));
}

// Written from the definitions, not from the engine's code: where a form
// would overflow the double range, the identity used is named beside it.
double definedActivation(Activation activation, double x) {
    switch (activation) {
        case Activation::Sigmoid:
            return librarySigmoid(x);
        // For large x the exponential becomes infinite and the quotient 0, giving 1, where the
        // first form would divide infinity by infinity.
        case Activation::Tanh:
            // tanh x = (e^x - e^-x) / (e^x + e^-x) = 1 - 2 / (e^2x + 1).
            return 1.0 - 2.0 / (std::exp(2.0 * x) + 1.0);
        case Activation::Relu:
            return x > 0.0 ? x : 0.0;
        case Activation::Elu:
            return x > 0.0 ? x : std::exp(x) - 1.0;
        case Activation::Identity:
            return x;
        case Activation::Clamped:
            return x < -1.0 ? -1.0 : (x > 1.0 ? 1.0 : x);
        case Activation::Gauss:
            return std::exp(-(x * x));
        case Activation::Sin:
            return std::sin(x);
        case Activation::Abs:
            return x < 0.0 ? -x : x;
        case Activation::Softplus:
            // ln(1 + e^x) = x + ln(1 + e^-x), which does not overflow for
            // large x.
            return x > 0.0 ? x + std::log(1.0 + std::exp(-x)) : std::log(1.0 + std::exp(x));
        case Activation::Hat: {
            const double tent = 1.0 - (x < 0.0 ? -x : x);
            return tent > 0.0 ? tent : 0.0;
        }
        case Activation::Square:
            return x * x;
    }
    throw std::logic_error("reference network: no definition for an activation");
}

std::vector<double> referenceOutputs(const Genome& genome, int numOutputs,
                                     const std::vector<double>& inputs, NodeFormulas formulas) {
    std::map<NodeKey, double> known;
    std::function<double(NodeKey)> value = [&](NodeKey key) -> double {
        if (key < 0) {
            // Key -1 reads inputs[0] and key -3 inputs[2]; at() throws std::out_of_range when
            // there are too few inputs.
            return inputs.at(static_cast<std::size_t>(-1 - key));
        }
        // Without this look-up a node reached over several paths would be computed again for each,
        // and the work could double with every layer.
        const auto found = known.find(key);
        if (found != known.end()) {
            return found->second;
        }
        std::vector<double> weighted;
        // The order of the terms matters, as rounding makes a floating-point sum depend on it.
        for (const auto& [connection, gene] : genome.connections) {
            if (gene.enabled && connection.output == key) {
                weighted.push_back(value(connection.input) * gene.weight);
            }
        }
        const NodeGene& node = genome.nodes.at(key);
        const double x = node.bias + node.response * plainAggregation(node.aggregation, weighted);
        return known[key] = formulas == NodeFormulas::Engine
                                ? applyActivation(node.activation, x)
                                : definedActivation(node.activation, x);
    };
    std::vector<double> outputs;
    for (NodeKey output = 0; output < numOutputs; ++output) {
        outputs.push_back(value(output));
    }
    return outputs;
}

}  // namespace neat
