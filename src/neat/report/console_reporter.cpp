/*
 * Turns the events of a run into text on a stream that it borrows. startGeneration sets the clock
 * and the generation number that later hooks work from, so it has to come first. foundSolution and
 * endGeneration both close the block with writeTiming; a generation ends in one or the other, so
 * it is timed once. The timing totals and the extinction count run on for the life of the object.
 */
#include "neat/report/console_reporter.h"

#include <iomanip>
#include <optional>
#include <sstream>
#include <string>

#include "neat/report/fitness_spread.h"

namespace neat {
namespace {

// A missing value becomes "-", so optional fitnesses can be passed in unchecked; 2.5 at the
// default precision becomes "2.5000".
std::string fixed(std::optional<double> value, int precision = 4) {
    if (!value) {
        return "-";
    }
    std::ostringstream text;
    text << std::fixed << std::setprecision(precision) << *value;
    return text.str();
}

}  // namespace

// Only a reference to the stream is kept, so the stream must outlive the reporter.
ConsoleReporter::ConsoleReporter(bool showSpeciesDetail, std::ostream& out)
    : showSpeciesDetail_(showSpeciesDetail), out_(out) {}

void ConsoleReporter::startGeneration(int generation) {
    generation_ = generation;
    // A steady clock is not moved by changes to the system time, so the measured duration cannot
    // come out negative.
    generationStart_ = std::chrono::steady_clock::now();
    out_ << "\n=== Generation " << generation << " ===\n";
}

void ConsoleReporter::postEvaluate(const Config& /*config*/, const GenomeList& population,
                                   const SpeciesSet& species, const Genome& best) {
    const FitnessSpread spread = fitnessSpread(population, fitnessValues_);

    std::string speciesOfBest = "-";
    // If speciesOf throws std::out_of_range for the best genome's key, the dash set above stays
    // and the report carries on.
    try {
        speciesOfBest = std::to_string(species.speciesOf(best.key));
    } catch (const std::out_of_range&) {
    }
    out_ << "Fitness: mean " << fixed(spread.mean) << ", stdev " << fixed(spread.stdev) << ", best "
         << fixed(best.fitness) << "\n";
    out_ << "Best genome: key " << best.key << ", species " << speciesOfBest << ", "
         << best.nodeCount() << " nodes, " << best.enabledConnectionCount()
         << " enabled connections\n";
}

void ConsoleReporter::speciesStagnant(int speciesKey, const Species& species, int generation) {
    out_ << "Species " << speciesKey << " removed: no improvement for "
         << species.generationsWithoutImprovement(generation) << " generations ("
         << species.members.size() << " genomes)\n";
}

void ConsoleReporter::completeExtinction(bool willReset) {
    // Counted before printing, so the first extinction is reported as number 1.
    ++extinctions_;
    out_ << "All species went extinct"
         << (willReset ? ": starting a fresh population" : ": the run ends") << " (extinction "
         << extinctions_ << ")\n";
}

void ConsoleReporter::foundSolution(const Config& /*config*/, int generation, const Genome& best) {
    out_ << "Solution found in generation " << generation << ": genome " << best.key
         << " with fitness " << fixed(best.fitness) << ", " << best.nodeCount() << " nodes, "
         << best.enabledConnectionCount() << " enabled connections\n";
    writeTiming();
}

void ConsoleReporter::endGeneration(const Config& /*config*/, const GenomeMap& population,
                                    const SpeciesSet& species) {
    out_ << "Next generation: " << population.size() << " genomes in " << species.size()
         << " species (threshold " << fixed(species.threshold(), 3) << ")\n";
    if (showSpeciesDetail_ && !species.empty()) {
        // Fitness and adjusted fitness are those the species earned in the
        // generation just evaluated; "-" marks a species founded since then.
        const int next = generation_ + 1;
        out_ << "  species   age  size     fitness    adjusted  stagnant\n";
        for (const auto& [key, entry] : species.species()) {
            // The widths 9, 6, 6, 12, 12 and 10 match the columns of the header line above. setw
            // holds for the next output only, hence one before each value.
            out_ << std::setw(9) << key << std::setw(6) << entry.age(next) << std::setw(6)
                 << entry.members.size() << std::setw(12) << fixed(entry.fitness) << std::setw(12)
                 << fixed(entry.adjustedFitness, 3) << std::setw(10)
                 << entry.generationsWithoutImprovement(next) << "\n";
        }
    }
    writeTiming();
}

void ConsoleReporter::writeTiming() {
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - generationStart_).count();
    totalSeconds_ += seconds;
    // Raised before the division below, so the divisor is at least 1: generations of 2 s and 4 s
    // give an average of 3.000 s over 2.
    ++timedGenerations_;
    out_ << "Generation time: " << fixed(seconds, 3) << " s (average "
         << fixed(totalSeconds_ / timedGenerations_, 3) << " s over " << timedGenerations_
         << " generations)\n";
    // Pushes the finished block out now, so that it does not sit in a buffer while the next
    // generation is computed.
    out_.flush();
}

}  // namespace neat
