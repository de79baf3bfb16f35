#include "neat/node_functions/aggregation.h"

#include <cmath>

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
    if (count == 0) {
        return 0.0;
    }
    double result = values[0];
    switch (aggregation) {
        case Aggregation::Sum:
        case Aggregation::Mean:
            for (std::size_t i = 1; i < count; ++i) {
                result += values[i];
            }
            return aggregation == Aggregation::Mean ? result / static_cast<double>(count) : result;
        case Aggregation::Product:
            for (std::size_t i = 1; i < count; ++i) {
                result *= values[i];
            }
            return result;
        case Aggregation::Max:
            for (std::size_t i = 1; i < count; ++i) {
                result = values[i] > result ? values[i] : result;
            }
            return result;
        case Aggregation::Min:
            for (std::size_t i = 1; i < count; ++i) {
                result = values[i] < result ? values[i] : result;
            }
            return result;
        case Aggregation::MaxAbs:
            for (std::size_t i = 1; i < count; ++i) {
                result = std::fabs(values[i]) > std::fabs(result) ? values[i] : result;
            }
            return result;
    }
    return result;
}

}  // namespace neat
