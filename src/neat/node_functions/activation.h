#pragma once

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "neat/node_functions/sigmoid.h"

namespace neat {

// The function a node applies to bias + response * aggregated input. Every
// function is total over the doubles (arguments that would overflow are clamped
// first), so evaluating a network never has undefined behaviour.
enum class Activation {
    Sigmoid,   // 1 / (1 + exp(-4.9 * clamp(x, -60, 60))), see sigmoid()
    Tanh,      // tanh(x)
    Relu,      // max(0, x)
    Elu,       // x > 0 ? x : exp(x) - 1
    Identity,  // x
    Clamped,   // clamp(x, -1, 1)
    Gauss,     // exp(-x * x)
    Sin,       // sin(x)
    Abs,       // |x|
    Softplus,  // log(1 + exp(x)), computed without overflow
    Hat,       // max(0, 1 - |x|)
    Square,    // x * x
};

// Every activation, in declaration order.
const std::vector<Activation>& allActivations();

// The name used in configuration files and in the text form of a genome
// ("sigmoid", "tanh", ...).
const char* activationName(Activation activation);

// The activation with this name, or nothing when the name is unknown.
std::optional<Activation> activationFromName(const std::string& name);

// The names of all activations separated by single spaces, for error messages.
std::string activationNameList();

// Applies the function. Inline so that the network's evaluation loop can
// switch on the enum without a call per node.
inline double applyActivation(Activation activation, double x) {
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
            // Past 40, log(1 + exp(x)) equals x to double precision.
            return x > 40.0 ? x : std::log1p(std::exp(x));
        case Activation::Hat:
            return std::max(0.0, 1.0 - std::fabs(x));
        case Activation::Square:
            return x * x;
    }
    return x;
}

}  // namespace neat
