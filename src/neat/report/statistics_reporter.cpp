/*
 * Keeps the history of a run in parallel vectors and renders it as delimited text on request.
 * postEvaluate appends one element to each vector, so an index means the same generation in all of
 * them; the tables rely on that without checking. The generation number comes from the latest
 * startGeneration, which must therefore precede postEvaluate. Both species tables share one
 * builder and differ only in how they format a cell.
 */
#include "neat/report/statistics_reporter.h"

#include <functional>
#include <set>
#include <stdexcept>

#include "neat/report/fitness_spread.h"
#include "text/number_text.h"

namespace neat {

void StatisticsReporter::postEvaluate(const Config& /*config*/, const GenomeList& population,
                                      const SpeciesSet& species, const Genome& best) {
    generations_.push_back(currentGeneration_);
    // Stores a copy, so the history does not depend on the population, which is replaced later.
    mostFitGenomes_.push_back(best);

    const FitnessSpread spread = fitnessSpread(population, fitnessValues_);
    meanFitness_.push_back(spread.mean);
    stdevFitness_.push_back(spread.stdev);

    std::map<int, SpeciesRecord> records;
    for (const auto& [key, entry] : species.species()) {
        const std::vector<double> fitnesses = entry.memberFitnesses(population);
        SpeciesRecord record;
        record.size = static_cast<int>(entry.members.size());
        double speciesSum = 0.0;
        for (double fitness : fitnesses) {
            speciesSum += fitness;
        }
        // Divides by the number of fitnesses returned, not by record.size; an empty list gives 0
        // instead of the NaN of 0 / 0.
        record.meanFitness =
            fitnesses.empty() ? 0.0 : speciesSum / static_cast<double>(fitnesses.size());
        records.emplace(key, record);
    }
    speciesByGeneration_.push_back(std::move(records));
}

const Genome& StatisticsReporter::bestGenome() const {
    if (mostFitGenomes_.empty()) {
        throw std::logic_error("no generation has been evaluated yet, so there is no best genome");
    }
    const Genome* best = &mostFitGenomes_.front();
    for (const Genome& genome : mostFitGenomes_) {
        // The strict comparison keeps the earliest of equals: fitnesses 3, 5, 5 give the second
        // genome. A missing fitness counts as 0 and so beats a negative one.
        if (genome.fitness.value_or(0.0) > best->fitness.value_or(0.0)) {
            best = &genome;
        }
    }
    // Refers into mostFitGenomes_, so a later postEvaluate or readText can invalidate it.
    return *best;
}

std::vector<int> StatisticsReporter::speciesEverSeen() const {
    // The set drops repeats and sorts the keys, which gives the species tables their ascending
    // columns.
    std::set<int> keys;
    for (const auto& records : speciesByGeneration_) {
        for (const auto& entry : records) {
            keys.insert(entry.first);
        }
    }
    return {keys.begin(), keys.end()};
}

std::string StatisticsReporter::genomeFitnessTable(const std::string& delimiter) const {
    std::string table = "generation" + delimiter + "best_fitness" + delimiter + "mean_fitness" +
                        delimiter + "stdev_fitness\n";
    for (std::size_t i = 0; i < mostFitGenomes_.size(); ++i) {
        table += std::to_string(generations_[i]) + delimiter +
                 text::shortestNumber(mostFitGenomes_[i].fitness.value_or(0.0)) + delimiter +
                 text::shortestNumber(meanFitness_[i]) + delimiter +
                 text::shortestNumber(stdevFitness_[i]) + "\n";
    }
    return table;
}

std::string StatisticsReporter::speciesTable(
    const std::string& delimiter,
    const std::function<std::string(const SpeciesRecord*)>& cell) const {
    // The columns are settled from the whole history before any row is written, so all rows have
    // the same number of cells. If species 2 first appears in generation 1, the row of generation
    // 0 still has a cell for it, made by cell(nullptr).
    const std::vector<int> keys = speciesEverSeen();
    std::string table = "generation";
    for (int key : keys) {
        table += delimiter + "species_" + std::to_string(key);
    }
    table += "\n";
    for (std::size_t i = 0; i < speciesByGeneration_.size(); ++i) {
        table += std::to_string(generations_[i]);
        for (int key : keys) {
            const auto found = speciesByGeneration_[i].find(key);
            table +=
                delimiter + cell(found == speciesByGeneration_[i].end() ? nullptr : &found->second);
        }
        table += "\n";
    }
    return table;
}

std::string StatisticsReporter::speciesCountTable(const std::string& delimiter) const {
    return speciesTable(delimiter, [](const SpeciesRecord* record) {
        return std::to_string(record == nullptr ? 0 : record->size);
    });
}

std::string StatisticsReporter::speciesFitnessTable(const std::string& delimiter) const {
    // A species absent in a generation leaves its cell empty.
    return speciesTable(delimiter, [](const SpeciesRecord* record) {
        // An empty cell keeps absence apart from a species whose mean is really 0.
        return record == nullptr ? std::string() : text::shortestNumber(record->meanFitness);
    });
}

}  // namespace neat
