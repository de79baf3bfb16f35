/*
 * Splits comma-separated text into rows of trimmed cells and checks single cells, for the parsers
 * of the fitness and species tables. Those call splitCsv first, then the cell parsers, which
 * report failure by returning false, and checkPlottable, which throws. Judging a row's width is
 * left to them.
 */
#include "lab/report/input/csv_table.h"

#include <cmath>
#include <optional>
#include <string_view>
#include <utility>

#include "lab/report/common/report_error.h"
#include "text/line_reader.h"
#include "text/number_text.h"
#include "text/shown_text.h"

namespace lab {
namespace {

// A cell's blanks; the line's return is dropped by the reader.
std::string trimmed(std::string_view text) {
    return text::trimmed(text, " \t");
}

}  // namespace

std::vector<CsvRow> splitCsv(const std::string& text) {
    std::vector<CsvRow> rows;
    text::LineReader reader(text);
    while (reader.next()) {
        const text::Line& line = reader.line();
        if (trimmed(line.text).empty()) {
            continue;
        }
        CsvRow row{line.number, std::string(line.text), {}};
        std::size_t cellStart = 0;
        // A line gives one cell more than it has commas, so "4,,7," yields "4", "", "7" and "".
        // For the last cell comma is npos, and substr cuts the oversized length to the end of the
        // text.
        while (true) {
            const std::size_t comma = line.text.find(',', cellStart);
            row.cells.push_back(trimmed(line.text.substr(cellStart, comma - cellStart)));
            if (comma == std::string_view::npos) {
                break;
            }
            cellStart = comma + 1;
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

bool parseFiniteCell(const std::string& cell, double& value) {
    const std::optional<double> number = text::parseFinite(cell);
    // On failure value keeps what the caller put there.
    if (number) {
        value = *number;
    }
    return number.has_value();
}

bool parseCountCell(const std::string& cell, int& value) {
    const std::optional<int> number = text::parseNumber<int>(cell);
    if (number && *number >= 0) {
        value = *number;
        return true;
    }
    return false;
}

void checkPlottable(const std::string& file, int line, const std::string& text,
                    std::initializer_list<double> values) {
    for (const double value : values) {
        // Either sign counts, and exactly 1e15 still passes.
        if (std::fabs(value) > kLargestTableNumber) {
            throw errorAtLine(file, line, "numbers of at most 1e15 in size", text);
        }
    }
}

}  // namespace lab
