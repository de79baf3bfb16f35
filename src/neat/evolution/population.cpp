/*
 * Runs the evolution loop: a generation is made, scored by the caller's function, tested against
 * the fitness criterion, and bred into the next one only when another is to be played. The flag
 * evaluated_ ties the methods together: evaluateGeneration sets it, breeding and restart clear it,
 * and run, restart and solutionFound read it before they rely on fitness values. evaluation_ lists
 * the genomes that population_ holds, so the two have to be replaced together. best_ and
 * steadiest_ are copies and so outlive the generations they came from.
 */
#include "neat/evolution/population.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "neat/evolution/evolution_error.h"
#include "neat/evolution/stagnation.h"

namespace neat {

Population::Population(const Config& config) : Population(config, RandomSource()) {}

Population::Population(const Config& config, std::uint64_t seed)
    : Population(config, RandomSource(seed)) {}

Population::Population(const Config& config, RandomSource random)
    : config_(config),
      random_(std::move(random)),
      tracker_(InnovationTracker::forConfig(config.genome)),
      reproduction_(config),
      species_(config.speciation) {
    // With at least one genome, checkFitnessAndFindBest can dereference its best and
    // criterionReached can divide by the list's size.
    if (config_.run.populationSize < 1) {
        throw std::invalid_argument("population size must be at least 1");
    }
    startFresh();
}

void Population::addReporter(std::shared_ptr<Reporter> reporter) {
    reporters_.add(std::move(reporter));
}

// Speciation is given generation_ here, so a caller that replaces a generation must advance the
// number first.
void Population::startFresh() {
    species_.clear();
    population_ = reproduction_.createNew(config_.run.populationSize, tracker_, random_);
    // The list refers to genomes inside population_, so it is rebuilt after the assignment and
    // before speciation walks it.
    listGenomes(population_, evaluation_);
    species_.speciate(evaluation_, generation_);
}

// Checks every genome before anything is recorded: a throw here leaves best_ and steadiest_
// untouched and evaluated_ still false.
const Genome& Population::checkFitnessAndFindBest() const {
    const Genome* best = nullptr;
    for (const auto& [key, entry] : evaluation_) {
        const Genome& genome = *entry;
        if (!genome.fitness) {
            throw EvolutionError("generation " + std::to_string(generation_) + ": genome " +
                                 std::to_string(key) + " was left without a fitness");
        }
        // Infinities are refused as well as NaN. A NaN seen first would stay the best, because
        // every comparison with it is false.
        if (!std::isfinite(*genome.fitness)) {
            throw EvolutionError("generation " + std::to_string(generation_) + ": genome " +
                                 std::to_string(key) + " has a fitness that is not a number");
        }
        if (best == nullptr || *genome.fitness > *best->fitness) {
            best = &genome;
        }
    }
    return *best;
}

const Genome* Population::evaluateGeneration(const FitnessFunction& evaluate) {
    const auto clearFitness = [this] {
        for (const auto& entry : evaluation_) {
            entry.second->fitness.reset();
        }
    };
    // Clearing first makes a genome that the function skips show up as missing instead of passing
    // with an older value.
    clearFitness();
    evaluated_ = false;
    if (evaluate(evaluation_, config_) == Evaluation::Stop) {
        // Some genomes may have been scored and others not: none keeps a
        // value, so that nothing (a checkpoint, a later call) mistakes the
        // generation for one that was played.
        clearFitness();
        return nullptr;
    }

    const Genome& generationBest = checkFitnessAndFindBest();
    for (const auto& entry : evaluation_) {
        Genome& genome = *entry.second;
        // A genome with a streak of 2 goes to 3 when it meets the threshold again and back to 0
        // when it falls below.
        genome.thresholdStreak =
            *genome.fitness >= config_.run.fitnessThreshold ? genome.thresholdStreak + 1 : 0;
        if (genome.thresholdStreak > 0 &&
            (!steadiest_ || genome.thresholdStreak > steadiest_->thresholdStreak)) {
            // Copied after the streak is updated, since solutionFound reads the count from this
            // copy.
            steadiest_ = genome;
        }
    }
    if (!best_ || *generationBest.fitness > *best_->fitness) {
        best_ = generationBest;
    }
    evaluated_ = true;
    return &generationBest;
}

void Population::breedNextGeneration() {
    GenomeMap offspring =
        reproduction_.reproduce(species_, evaluation_, tracker_, random_, &offspringList_);
    // The number advances before extinction is handled, so that a fresh population counts as the
    // next generation; the error text subtracts 1 to name the one that died out.
    ++generation_;
    evaluated_ = false;
    if (offspring.empty()) {
        reporters_.completeExtinction(config_.run.resetOnExtinction);
        if (!config_.run.resetOnExtinction) {
            throw EvolutionError("generation " + std::to_string(generation_ - 1) +
                                 ": every species was removed as stagnant (complete "
                                 "extinction) and resetting is switched off");
        }
        startFresh();
        return;
    }
    reporters_.postReproduction(config_, offspring);
    // Swapping exchanges the containers without moving their elements, so what offspringList_
    // refers to stays valid.
    population_.swap(offspring);
    // The generation replaced lends its storage to the one after next, instead
    // of a whole generation of genomes being freed now and allocated again then.
    reproduction_.recycle(std::move(offspring));
    // Until this swap evaluation_ still lists the replaced genomes, which have just been handed
    // over, so nothing may read it in between.
    evaluation_.swap(offspringList_);
    species_.speciate(evaluation_, generation_);
}

void Population::restart() {
    if (!evaluated_) {
        throw std::logic_error("restart: the generation in hand has not been evaluated");
    }
    ++generation_;
    // With the flag cleared, the next run plays the fresh population instead of breeding from it.
    evaluated_ = false;
    startFresh();
    reporters_.endGeneration(config_, population_, species_);
}

bool Population::criterionReached() const {
    double value = 0.0;
    // Starting Max from 0.0 would be wrong for negative values: -5 and -2 must give -2, so the
    // first fitness replaces the start value.
    bool first = true;
    for (const auto& entry : evaluation_) {
        const double fitness = *entry.second->fitness;
        switch (config_.run.fitnessCriterion) {
            case FitnessCriterion::Max:
                value = first ? fitness : std::max(value, fitness);
                break;
            case FitnessCriterion::Min:
                value = first ? fitness : std::min(value, fitness);
                break;
            case FitnessCriterion::Mean:
                value += fitness;
                break;
        }
        first = false;
    }
    if (config_.run.fitnessCriterion == FitnessCriterion::Mean) {
        value /= static_cast<double>(evaluation_.size());
    }
    // With fitnesses 1, 2 and 6 and a threshold of 3, Max (6) and Mean (9 / 3 = 3) meet the
    // criterion and Min (1) does not.
    return value >= config_.run.fitnessThreshold;
}

bool Population::solutionFound() const {
    if (!evaluated_ || config_.run.noFitnessTermination) {
        return false;
    }
    if (config_.run.solutionEvaluations > 1) {
        return steadiest_ && steadiest_->thresholdStreak >= config_.run.solutionEvaluations;
    }
    return criterionReached();
}

RunEnd Population::run(const FitnessFunction& evaluate, int maxGenerations) {
    if (maxGenerations < 1) {
        throw std::invalid_argument("run needs at least one generation, got " +
                                    std::to_string(maxGenerations));
    }
    if (!evaluate) {
        throw std::invalid_argument("run needs a fitness function");
    }
    for (int done = 0; done < maxGenerations; ++done) {
        // The generation in hand was played (by an earlier call): breed only
        // now, so that no generation is made that nothing would play.
        if (evaluated_) {
            // Has to come before breeding, which replaces both the fitness values and the
            // generation number that stagnation is judged by.
            removeStagnantSpecies(species_, evaluation_, generation_, config_.stagnation,
                                  reporters_);
            breedNextGeneration();
            reporters_.endGeneration(config_, population_, species_);
        }
        reporters_.startGeneration(generation_);
        const Genome* generationBest = evaluateGeneration(evaluate);
        if (generationBest == nullptr) {
            return RunEnd::Stopped;
        }
        reporters_.postEvaluate(config_, evaluation_, species_, *generationBest);
        if (solutionFound()) {
            // A lasting solution is the genome that held the threshold.
            reporters_.foundSolution(
                config_, generation_,
                config_.run.solutionEvaluations > 1 ? *steadiest_ : *generationBest);
            break;
        }
    }
    if (!best_) {
        throw EvolutionError("the run ended without an evaluated genome");
    }
    return RunEnd::Finished;
}

const Genome& Population::winner() const {
    if (!best_) {
        throw EvolutionError("no genome has been evaluated yet, so the run has no winner");
    }
    return config_.run.solutionEvaluations > 1 && steadiest_ ? *steadiest_ : *best_;
}

}  // namespace neat
