#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "neat/config/config.h"
#include "neat/evolution/fitness_function.h"
#include "neat/genome/genome.h"
#include "neat/genome/innovation_tracker.h"
#include "neat/report/reporter.h"
#include "neat/reproduction/reproduction.h"
#include "neat/speciation/species_set.h"
#include "random/random_source.h"

namespace text {
class LineReader;
}  // namespace text

namespace neat {

// How a call of Population::run ended.
enum class RunEnd {
    // It played the generations asked for, or fewer when the fitness
    // criterion was met.
    Finished,
    // The evaluation answered Evaluation::Stop.
    Stopped,
};

// A population evolving under one configuration. It owns the genomes, the
// species, the innovation record and the random source of the run.
class Population {
  public:
    // Seeded unpredictably: every run differs.
    explicit Population(const Config& config);
    // The same seed with the same evaluation gives the same run.
    Population(const Config& config, std::uint64_t seed);

    Population(const Population&) = delete;
    Population& operator=(const Population&) = delete;

    void addReporter(std::shared_ptr<Reporter> reporter);

    // Evolves for at most `maxGenerations` (>= 1) generations: each is
    // evaluated, checked and tested against the fitness criterion (unless
    // fitness termination is off); the next is bred from it only when it is
    // to be played, so a further call continues where this one stopped. The
    // run's winner is then winner().
    //
    // An evaluation that answers Evaluation::Stop ends the call at once with
    // RunEnd::Stopped. The generation it was given stays the generation in
    // hand, unevaluated: its fitness values are cleared, nothing is bred, and
    // the reporters, which heard it start, hear nothing more of it (neither
    // postEvaluate nor endGeneration). The run's best, winner and threshold
    // streaks are those of the generations before it. A further call plays
    // that generation again from its start, as if the stopped attempt had
    // not been made.
    //
    // Throws EvolutionError for a genome left without a finite fitness, for
    // complete extinction when resetting is off, and for a call that
    // finishes without any genome evaluated; std::invalid_argument for
    // `maxGenerations` < 1 or an empty `evaluate`. An exception thrown by
    // `evaluate` passes through.
    RunEnd run(const FitnessFunction& evaluate, int maxGenerations);

    const Config& config() const { return config_; }
    const GenomeMap& genomes() const { return population_; }
    const SpeciesSet& species() const { return species_; }
    // The number of the generation in hand: the one the next evaluation will
    // see, or, once run has returned, the one it played last (or the one it
    // was stopped in).
    int generation() const { return generation_; }
    // The fittest genome seen so far; empty before the first evaluation.
    const std::optional<Genome>& best() const { return best_; }
    // The run's winner, as run returns it: the genome that held the
    // threshold longest when solution_evaluations > 1 and any reached it,
    // otherwise the fittest seen. Kept across calls of run and through a
    // checkpoint, so a run played one generation per call has the same
    // winner as one played in a single call. Throws EvolutionError before
    // the first evaluation.
    const Genome& winner() const;

    // Replaces the generation in hand, once evaluated, by a fresh population
    // as the next generation, as complete extinction with resetting does: for
    // a caller whose search has stalled in a corner it does not leave. The
    // run's best and winner, its random source, its key counter and its
    // innovation record go on. Throws std::logic_error before the generation
    // in hand is evaluated.
    void restart();

    // Whether the generation in hand has been evaluated.
    bool evaluated() const { return evaluated_; }
    // Whether the generation in hand, evaluated, meets the fitness criterion
    // that ends a run (what run() reports to the reporters' foundSolution).
    bool solutionFound() const;

    // The population's whole state between two run() calls as lines of text
    // (defined in population_text.cpp): generation, random source, genome key
    // counter, innovation record, species, genomes, best and steadiest
    // genome, threshold streaks. The configuration is not part of it.
    void writeText(std::ostream& out) const;
    // Takes up that text from the reader's next lines into a population of
    // the same configuration: a run goes on as if it had never stopped.
    // Throws text::LineError naming the line for anything malformed or for
    // parts that do not fit together; the population is then unusable.
    void readText(text::LineReader& reader);

  private:
    // Where the parts that must fit together start in a saved state's text.
    struct PartLines {
        int counter = 0;     // the reproduction's next genome key
        int tracker = 0;     // the innovation tracker
        int population = 0;  // 'population <count>'
    };
    void checkPartsFit(const text::LineReader& reader, const PartLines& lines) const;

    Population(const Config& config, RandomSource random);

    void startFresh();
    // Fitness for every genome of the generation; returns its best and keeps
    // the run's best. Returns nullptr when the evaluation stopped the run,
    // the generation then left without fitness.
    const Genome* evaluateGeneration(const FitnessFunction& evaluate);
    // Offspring of the surviving species, divided into species; a fresh
    // population after complete extinction.
    void breedNextGeneration();
    const Genome& checkFitnessAndFindBest() const;
    bool criterionReached() const;

    Config config_;
    RandomSource random_;
    InnovationTracker tracker_;
    Reproduction reproduction_;
    SpeciesSet species_;
    GenomeMap population_;
    // The generation in hand, in key order: listed once when it is made (or
    // restored), then walked by speciation, the evaluation, the reporters,
    // the stagnation check and breeding.
    GenomeList evaluation_;
    // Where breeding lists the next generation; kept for its storage.
    GenomeList offspringList_;
    ReporterSet reporters_;
    int generation_ = 0;
    bool evaluated_ = false;  // the generation in hand has its fitness
    std::optional<Genome> best_;
    // The genome with the longest threshold streak seen in the run (the
    // first to reach it); empty while no genome has reached the threshold.
    std::optional<Genome> steadiest_;
};

}  // namespace neat
