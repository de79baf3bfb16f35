// The collected history's text form in a saved engine state.
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <utility>

#include "neat/genome/genome_text.h"
#include "neat/report/statistics_reporter.h"
#include "text/line_reader.h"
#include "text/number_text.h"

namespace neat {

// Each count is written ahead of what it counts, so readText knows how much to take without an end
// marker. A row with species 1 (size 10, mean 2.5) and species 4 (size 3, mean 0.5) ends in "2 1
// 10 2.5 4 3 0.5".
void StatisticsReporter::writeText(std::ostream& out) const {
    out << "statistics " << currentGeneration_ << " " << generations_.size() << "\n";
    for (std::size_t i = 0; i < generations_.size(); ++i) {
        out << "row " << generations_[i] << " " << text::shortestNumber(meanFitness_[i]) << " "
            << text::shortestNumber(stdevFitness_[i]) << " " << speciesByGeneration_[i].size();
        for (const auto& [key, record] : speciesByGeneration_[i]) {
            out << " " << key << " " << record.size << " "
                << text::shortestNumber(record.meanFitness);
        }
        // Nothing is written after the genome, so its text must end its own last line for the next
        // row to start on a fresh one.
        out << "\n" << toText(mostFitGenomes_[i]);
    }
}

void StatisticsReporter::readText(text::LineReader& reader, const GenomeConfig& genome) {
    const std::string form = "'statistics <current generation> <rows>'";
    reader.expect("statistics", 3, form);
    // Remembered because the header can be checked against the last row only after the reader has
    // moved past it.
    const int statisticsLine = reader.line().number;
    currentGeneration_ = reader.number<int>(1, form);
    const std::size_t rows = reader.count(2, form);
    generations_.clear();
    meanFitness_.clear();
    stdevFitness_.clear();
    speciesByGeneration_.clear();
    mostFitGenomes_.clear();

    const std::string rowForm =
        "'row <generation> <mean fitness> <fitness stdev> <count> <species size mean>...'";
    // Reads a word of the current line, which must be known to exist: the word counts are checked
    // before each use.
    const auto finite = [&](std::size_t index) {
        const std::optional<double> value = text::parseFinite(reader.line().words[index]);
        if (!value) {
            reader.fail(rowForm);
        }
        return *value;
    };
    for (std::size_t i = 0; i < rows; ++i) {
        const auto& r = reader.expect("row", rowForm).words;
        // The five fixed words are the tag, generation, mean, stdev and species count; they must
        // be there before the count can be read.
        if (r.size() < 5) {
            reader.fail(rowForm);
        }
        const int generation = reader.number<int>(1, rowForm);
        // Rows are made one per evaluated generation, and generations
        // follow one another.
        if (i == 0 ? generation < 0 : generation != generations_.back() + 1) {
            reader.fail(i == 0
                            ? "a first row of a generation of at least 0"
                            : "the row of generation " + std::to_string(generations_.back() + 1) +
                                  ", the one after the row above");
        }
        generations_.push_back(generation);
        meanFitness_.push_back(finite(2));
        stdevFitness_.push_back(finite(3));
        const std::size_t species = reader.count(4, rowForm);
        // Each species adds three words, so two species need 5 + 3 * 2 = 11, and the last index
        // read below is 7 + 3 * 1 = 10.
        if (r.size() != 5 + 3 * species) {
            reader.fail(rowForm);
        }
        std::map<int, SpeciesRecord> records;
        for (std::size_t s = 0; s < species; ++s) {
            SpeciesRecord record;
            const int key = reader.number<int>(5 + 3 * s, rowForm);
            record.size = reader.number<int>(6 + 3 * s, rowForm);
            record.meanFitness = finite(7 + 3 * s);
            records[key] = record;
        }
        speciesByGeneration_.push_back(std::move(records));
        // Comes last because it takes further lines from the reader, while the row's own words are
        // read from the current line.
        mostFitGenomes_.push_back(readGenome(reader, genome));
    }
    // Without rows any current generation is accepted. With rows it must be that of the last one,
    // so a history written between startGeneration and the next postEvaluate would be refused here
    // once it has rows.
    if (!generations_.empty() && currentGeneration_ != generations_.back()) {
        reader.failAt(
            statisticsLine,
            "'statistics " + std::to_string(generations_.back()) + " " + std::to_string(rows) +
                "': the generation of its last row",
            "statistics " + std::to_string(currentGeneration_) + " " + std::to_string(rows));
    }
}

}  // namespace neat
