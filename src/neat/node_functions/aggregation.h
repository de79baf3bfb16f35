#pragma once

#include <cmath>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace neat {

// How a node combines its weighted inputs (each input value times its
// connection's weight). The aggregation of no inputs at all is 0 for every
// function, so a node without incoming connections outputs activation(bias).
enum class Aggregation {
    Sum,      // x1 + x2 + ...
    Product,  // x1 * x2 * ...
    Max,      // the largest xi
    Min,      // the smallest xi
    Mean,     // (x1 + x2 + ...) / n
    MaxAbs,   // the xi with the largest magnitude (sign kept)
};

// Every aggregation, in declaration order.
const std::vector<Aggregation>& allAggregations();

// The name used in configuration files and in the text form of a genome
// ("sum", "product", ...).
const char* aggregationName(Aggregation aggregation);

// The aggregation with this name, or nothing when the name is unknown.
std::optional<Aggregation> aggregationFromName(const std::string& name);

// The names of all aggregations separated by single spaces, for error messages.
std::string aggregationNameList();

// Aggregates `values[0 .. count-1]` (already multiplied by their weights).
double aggregate(Aggregation aggregation, const double* values, std::size_t count);

// Aggregates weighted(0) ... weighted(count-1), in that order: the one
// definition of every aggregation, shared by aggregate() and the network, which
// weights its inputs on the fly. Each function has its own loop, so the switch
// is taken once per node rather than once per input.
template <class Weighted>
double aggregateWeighted(Aggregation aggregation, std::size_t count, const Weighted& weighted) {
    if (count == 0) {
        return 0.0;
    }
    double result = weighted(0);
    switch (aggregation) {
        case Aggregation::Sum:
        case Aggregation::Mean:
            for (std::size_t i = 1; i < count; ++i) {
                result += weighted(i);
            }
            return aggregation == Aggregation::Mean ? result / static_cast<double>(count) : result;
        case Aggregation::Product:
            for (std::size_t i = 1; i < count; ++i) {
                result *= weighted(i);
            }
            return result;
        case Aggregation::Max:
            for (std::size_t i = 1; i < count; ++i) {
                const double value = weighted(i);
                result = value > result ? value : result;
            }
            return result;
        case Aggregation::Min:
            for (std::size_t i = 1; i < count; ++i) {
                const double value = weighted(i);
                result = value < result ? value : result;
            }
            return result;
        case Aggregation::MaxAbs:
            for (std::size_t i = 1; i < count; ++i) {
                const double value = weighted(i);
                result = std::fabs(value) > std::fabs(result) ? value : result;
            }
            return result;
    }
    return result;
}

}  // namespace neat
