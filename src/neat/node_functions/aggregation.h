#pragma once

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

}  // namespace neat
