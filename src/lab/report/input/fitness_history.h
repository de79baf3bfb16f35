#pragma once

#include <string>
#include <vector>

namespace lab {

// genome_fitness.csv: one entry per evaluated generation, oldest first.
struct FitnessHistory {
    std::vector<int> generations;  // strictly increasing
    std::vector<double> best;
    std::vector<double> mean;
    // The population's standard deviation per generation; empty for tables
    // written before the run recorded it (header without stdev_fitness).
    std::vector<double> stdev;
};

// Parses the table's text; `file` names it in errors. Throws ReportError with
// the line for a wrong header, a row of the wrong width, a cell that is not a
// number, a generation that does not follow the one before, or a table
// without rows.
FitnessHistory parseFitnessHistory(const std::string& text, const std::string& file);

}  // namespace lab
