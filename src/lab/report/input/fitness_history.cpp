/*
 * Reads the table of fitness per generation into parallel vectors, stopping at the first thing
 * wrong. splitCsv supplies the rows, the header decides whether the rows must carry a standard
 * deviation, and a row is checked whole before its values are stored. A returned history therefore
 * has at least one generation.
 */
#include "lab/report/input/fitness_history.h"

#include "lab/report/common/report_error.h"
#include "lab/report/input/csv_table.h"

namespace lab {
namespace {

const std::vector<std::string> kHeader = {"generation", "best_fitness", "mean_fitness"};
const std::vector<std::string> kHeaderWithSpread = {"generation", "best_fitness", "mean_fitness",
                                                    "stdev_fitness"};

}  // namespace

FitnessHistory parseFitnessHistory(const std::string& text, const std::string& file) {
    const std::vector<CsvRow> rows = splitCsv(text);
    const std::string headerForm =
        "the header 'generation,best_fitness,mean_fitness[,stdev_fitness]'";
    if (rows.empty()) {
        throw errorAtLine(file, 1, headerForm, "an empty file");
    }
    const CsvRow& header = rows.front();
    // The trimmed cells are compared, so blanks around a name do not matter, but spelling, order
    // and number of columns do.
    if (header.cells != kHeader && header.cells != kHeaderWithSpread) {
        throw errorAtLine(file, header.line, headerForm, header.text);
    }
    const bool withSpread = header.cells.size() == kHeaderWithSpread.size();
    if (rows.size() == 1) {
        // The error points at the line after the header, where the first row was expected.
        throw errorAtLine(file, header.line + 1, "a row per generation", "no row");
    }

    FitnessHistory history;
    const std::string rowForm =
        withSpread ? "'<generation>,<best>,<mean>,<standard deviation>' with a generation "
                     "after the one before and a standard deviation of at least 0"
                   : "'<generation>,<best>,<mean>' with a generation after the one before";
    for (std::size_t i = 1; i < rows.size(); ++i) {
        const CsvRow& row = rows[i];
        int generation = 0;
        double best = 0.0;
        double mean = 0.0;
        double stdev = 0.0;
        // The width is tested first, since the indexing after it relies on it. Generations may
        // skip but not repeat: 7 may follow 3, but not another 7.
        const bool ok =
            row.cells.size() == header.cells.size() && parseCountCell(row.cells[0], generation) &&
            (history.generations.empty() || generation > history.generations.back()) &&
            parseFiniteCell(row.cells[1], best) && parseFiniteCell(row.cells[2], mean) &&
            (!withSpread || (parseFiniteCell(row.cells[3], stdev) && stdev >= 0.0));
        if (!ok) {
            throw errorAtLine(file, row.line, rowForm, row.text);
        }
        // Without a spread column stdev is still 0 here and passes.
        checkPlottable(file, row.line, row.text, {best, mean, stdev});
        history.generations.push_back(generation);
        history.best.push_back(best);
        history.mean.push_back(mean);
        // Without the column the vector stays empty, which is how drawFitnessPlot knows to draw no
        // band.
        if (withSpread) {
            history.stdev.push_back(stdev);
        }
    }
    return history;
}

}  // namespace lab
