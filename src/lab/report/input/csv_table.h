#pragma once

#include <initializer_list>
#include <string>
#include <vector>

namespace lab {

// One line of a comma-separated table, cells with surrounding blanks removed.
struct CsvRow {
    int line = 0;  // counted from 1 in the file
    std::string text;
    std::vector<std::string> cells;
};

// The non-blank lines of a comma-separated table, in file order. The tables a
// run writes have no quoting, so neither has this reader. A trailing carriage
// return is dropped from every line.
std::vector<CsvRow> splitCsv(const std::string& text);

// Far beyond any fitness a run can reach (game::FITNESS_PER_FRAME a frame), and far below what
// the plotting library can scale an axis to: near 1e308 it draws nothing.
constexpr double kLargestTableNumber = 1e15;

// Reads a whole cell as a number; false for anything else (no partial reads,
// no infinities or NaN).
bool parseFiniteCell(const std::string& cell, double& value);
bool parseCountCell(const std::string& cell, int& value);  // 0 ... INT_MAX

// Throws ReportError for line `line` of `file` (text `text`) when a value
// is larger in size than kLargestTableNumber.
void checkPlottable(const std::string& file, int line, const std::string& text,
                    std::initializer_list<double> values);

}  // namespace lab
