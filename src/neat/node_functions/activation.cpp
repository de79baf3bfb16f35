/*
 * Ties each activation to its text name in one constant table, which the list of all activations,
 * the look-ups in both directions and the joined name list walk from front to back.
 */
#include "neat/node_functions/activation.h"

namespace neat {

namespace {

struct NamedActivation {
    Activation activation;
    const char* name;
};

// A new activation needs an entry here, at its place in the enum, since allActivations() hands out
// this order.
constexpr NamedActivation kActivations[] = {
    {Activation::Sigmoid, "sigmoid"},   {Activation::Tanh, "tanh"},
    {Activation::Relu, "relu"},         {Activation::Elu, "elu"},
    {Activation::Identity, "identity"}, {Activation::Clamped, "clamped"},
    {Activation::Gauss, "gauss"},       {Activation::Sin, "sin"},
    {Activation::Abs, "abs"},           {Activation::Softplus, "softplus"},
    {Activation::Hat, "hat"},           {Activation::Square, "square"},
};

}  // namespace

const std::vector<Activation>& allActivations() {
    // Built once, on the first call, and kept to the program's end, so the returned reference
    // stays valid.
    static const std::vector<Activation> all = [] {
        std::vector<Activation> list;
        for (const NamedActivation& entry : kActivations) {
            list.push_back(entry.activation);
        }
        return list;
    }();
    return all;
}

const char* activationName(Activation activation) {
    for (const NamedActivation& entry : kActivations) {
        if (entry.activation == activation) {
            return entry.name;
        }
    }
    return "unknown";
}

std::optional<Activation> activationFromName(const std::string& name) {
    for (const NamedActivation& entry : kActivations) {
        // An exact, case-sensitive match: Tanh with a capital finds nothing.
        if (name == entry.name) {
            return entry.activation;
        }
    }
    return std::nullopt;
}

std::string activationNameList() {
    std::string list;
    for (const NamedActivation& entry : kActivations) {
        if (!list.empty()) {
            list += ' ';
        }
        list += entry.name;
    }
    return list;
}

}  // namespace neat
