#include "lab/report/input/csv_table.h"

#include <charconv>
#include <cmath>
#include <system_error>

#include "lab/report/common/report_error.h"
#include "text/shown_text.h"

namespace lab {
namespace {

// A cell's blanks; the line's return is dropped before.
std::string trimmed(const std::string& text) {
    return text::trimmed(text, " \t");
}

}  // namespace

std::vector<CsvRow> splitCsv(const std::string& text) {
    std::vector<CsvRow> rows;
    int lineNumber = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        ++lineNumber;
        std::string line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (trimmed(line).empty()) {
            continue;
        }
        CsvRow row{lineNumber, line, {}};
        std::size_t cellStart = 0;
        while (true) {
            const std::size_t comma = line.find(',', cellStart);
            row.cells.push_back(trimmed(line.substr(cellStart, comma - cellStart)));
            if (comma == std::string::npos) {
                break;
            }
            cellStart = comma + 1;
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

bool parseFiniteCell(const std::string& cell, double& value) {
    const char* end = cell.data() + cell.size();
    const auto result = std::from_chars(cell.data(), end, value);
    return !cell.empty() && result.ec == std::errc() && result.ptr == end && std::isfinite(value);
}

bool parseCountCell(const std::string& cell, int& value) {
    const char* end = cell.data() + cell.size();
    const auto result = std::from_chars(cell.data(), end, value);
    return !cell.empty() && result.ec == std::errc() && result.ptr == end && value >= 0;
}

void checkPlottable(const std::string& file, int line, const std::string& text,
                    std::initializer_list<double> values) {
    for (const double value : values) {
        if (std::fabs(value) > kLargestTableNumber) {
            throw errorAtLine(file, line, "numbers of at most 1e15 in size", text);
        }
    }
}

}  // namespace lab
