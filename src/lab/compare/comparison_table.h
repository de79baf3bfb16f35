#pragma once

#include <string>

#include "lab/compare/variant_runs.h"

namespace lab {

// compare's outputs of one comparison. Every variant is tested against the
// first (rank_test.h); medians of generations, processor time and network
// size; a figure nobody measured (processor time of runs given one by one)
// shows as "-" (empty in CSV).
std::string comparisonTable(const Comparison& comparison);
std::string comparisonCsv(const Comparison& comparison);
// robust_bench's closing line for every variant, each after a line
// "# <variant> (<label>)": the same figures from the sweep's runs.
std::string robustLines(const Comparison& comparison);
// The page beside the box plot `pictureFile`: the heading, the table, the
// picture and how to read them.
std::string comparisonPage(const Comparison& comparison, const std::string& pictureFile);

// Where the shares come from, in words, for headings and pages.
std::string shareSource(const Comparison& comparison);

}  // namespace lab
