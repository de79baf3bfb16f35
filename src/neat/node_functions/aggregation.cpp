/*
 * Ties each aggregation to its text name through one constant table, which every lookup and
 * listing here walks from front to back. An enum value without a row there would print as
 * "unknown" and could not be read from text. The arithmetic is left to the header's
 * aggregateWeighted, which is handed a plain array read.
 */
#include "neat/node_functions/aggregation.h"

namespace neat {

namespace {

struct NamedAggregation {
    Aggregation aggregation;
    const char* name;
};

constexpr NamedAggregation kAggregations[] = {
    {Aggregation::Sum, "sum"}, {Aggregation::Product, "product"}, {Aggregation::Max, "max"},
    {Aggregation::Min, "min"}, {Aggregation::Mean, "mean"},       {Aggregation::MaxAbs, "maxabs"},
};

}  // namespace

const std::vector<Aggregation>& allAggregations() {
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference.
    static const std::vector<Aggregation> all = [] {
        std::vector<Aggregation> list;
        for (const NamedAggregation& entry : kAggregations) {
            list.push_back(entry.aggregation);
        }
        return list;
    }();
    return all;
}

const char* aggregationName(Aggregation aggregation) {
    for (const NamedAggregation& entry : kAggregations) {
        if (entry.aggregation == aggregation) {
            return entry.name;
        }
    }
    return "unknown";
}

std::optional<Aggregation> aggregationFromName(const std::string& name) {
    for (const NamedAggregation& entry : kAggregations) {
        if (name == entry.name) {
            return entry.aggregation;
        }
    }
    return std::nullopt;
}

std::string aggregationNameList() {
    std::string list;
    for (const NamedAggregation& entry : kAggregations) {
        if (!list.empty()) {
            list += ' ';
        }
        list += entry.name;
    }
    return list;
}

double aggregate(Aggregation aggregation, const double* values, std::size_t count) {
    // With a count of 0 the lambda is never called, so `values` is not read.
    return aggregateWeighted(aggregation, count, [values](std::size_t i) { return values[i]; });
}

}  // namespace neat
