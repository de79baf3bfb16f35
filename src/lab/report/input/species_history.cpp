/*
 * Reads the two species tables, genome counts and mean fitness, which share one layout of a
 * generation followed by a column per species. Both public functions call parseSpeciesTable, and
 * the Cells value they pass decides what a cell may hold and how errors describe it. The header
 * fixes the species ids and the width of the rows; then rows are checked one by one, and the first
 * bad one throws.
 */
#include "lab/report/input/species_history.h"

#include <set>

#include "lab/report/common/report_error.h"
#include "lab/report/input/csv_table.h"

namespace lab {
namespace {

// Sizes needs a count in each species cell; Fitness takes a finite number or an empty cell.
enum class Cells { Sizes, Fitness };

SpeciesHistory parseSpeciesTable(const std::string& text, const std::string& file, Cells cells) {
    const std::vector<CsvRow> rows = splitCsv(text);
    const std::string headerForm =
        "the header 'generation,species_<id>,...' with at least one species and no id twice";
    if (rows.empty()) {
        throw errorAtLine(file, 1, headerForm, "an empty file");
    }
    const CsvRow& header = rows.front();
    SpeciesHistory history;
    bool headerOk = header.cells.size() >= 2 && header.cells[0] == "generation";
    std::set<int> seen;
    const std::string prefix = "species_";
    // The loop stops at the first bad name. "species_3" gives id 3, and a second "species_3" fails
    // because insert reports that the id is already in the set. Ids need not be in order. A failed
    // id may still be pushed, but the throw below discards the history.
    for (std::size_t c = 1; headerOk && c < header.cells.size(); ++c) {
        const std::string& name = header.cells[c];
        int id = 0;
        headerOk = name.compare(0, prefix.size(), prefix) == 0 &&
                   parseCountCell(name.substr(prefix.size()), id) && seen.insert(id).second;
        history.speciesIds.push_back(id);
    }
    if (!headerOk) {
        throw errorAtLine(file, header.line, headerForm, header.text);
    }
    if (history.speciesIds.size() > kMostSpecies) {
        throw errorAtLine(file, header.line,
                          "at most " + std::to_string(kMostSpecies) + " species columns",
                          std::to_string(history.speciesIds.size()) + " of them");
    }
    if (rows.size() == 1) {
        throw errorAtLine(file, header.line + 1, "a row per generation", "no row");
    }

    const std::string rowForm =
        "a generation after the one before, then for each of the " +
        std::to_string(history.speciesIds.size()) + " species columns " +
        (cells == Cells::Sizes ? "a genome count (a whole number of at least 0)"
                               : "a mean fitness (a number, or nothing for an absent species)");
    for (std::size_t i = 1; i < rows.size(); ++i) {
        const CsvRow& row = rows[i];
        // i is the number of data rows so far, so this is the table's size including this row: row
        // 20 of 50 species makes 1000 cells. Testing it before the row is parsed keeps an
        // oversized table from being stored any further.
        if (i * history.speciesIds.size() > kMostCells) {
            throw errorAtLine(
                file, row.line,
                "at most " + std::to_string(kMostCells) + " cells of generations times species",
                "row " + std::to_string(i) + " of " + std::to_string(history.speciesIds.size()) +
                    " species");
        }
        int generation = 0;
        // The width test comes first because the cell after it is read by index; the loop below
        // relies on it too.
        bool ok = row.cells.size() == header.cells.size() &&
                  parseCountCell(row.cells[0], generation) &&
                  (history.generations.empty() || generation > history.generations.back());
        std::vector<std::optional<double>> values;
        for (std::size_t c = 1; ok && c < row.cells.size(); ++c) {
            const std::string& cell = row.cells[c];
            if (cells == Cells::Sizes) {
                int size = 0;
                ok = parseCountCell(cell, size);
                // A failed cell is stored as well, but ok then ends the loop and the row is never
                // added to the history.
                values.emplace_back(static_cast<double>(size));
            } else if (cell.empty()) {
                // An absent species is stored as no value, which keeps it apart from a mean
                // fitness of 0.
                values.emplace_back();
            } else {
                double fitness = 0.0;
                ok = parseFiniteCell(cell, fitness);
                if (ok) {
                    // Fitness needs this limit, sizes do not: a count fits an int and so stays far
                    // below 1e15.
                    checkPlottable(file, row.line, row.text, {fitness});
                }
                values.emplace_back(fitness);
            }
        }
        if (!ok) {
            throw errorAtLine(file, row.line, rowForm, row.text);
        }
        history.generations.push_back(generation);
        // values[r][c] belongs to generations[r] and speciesIds[c]; the vectors must keep growing
        // together for that to hold.
        history.values.push_back(std::move(values));
    }
    return history;
}

}  // namespace

SpeciesHistory parseSpeciesSizes(const std::string& text, const std::string& file) {
    return parseSpeciesTable(text, file, Cells::Sizes);
}

SpeciesHistory parseSpeciesFitness(const std::string& text, const std::string& file) {
    return parseSpeciesTable(text, file, Cells::Fitness);
}

}  // namespace lab
