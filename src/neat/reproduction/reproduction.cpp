#include "neat/reproduction/reproduction.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <stdexcept>
#include <string>

#include "neat/reproduction/fitness_sharing.h"

namespace neat {

Reproduction::Reproduction(const Config& config) : config_(config) {}

GenomeMap Reproduction::createNew(int count, InnovationTracker& tracker, RandomSource& random) {
    GenomeMap genomes;
    for (int i = 0; i < count; ++i) {
        const GenomeKey key = nextGenomeKey_++;
        genomes.emplace(key, Genome::createNew(key, config_.genome, tracker, random));
    }
    return genomes;
}

std::vector<const Genome*> rankByFitness(const Species& species,
                                         const std::vector<const Genome*>& genomes) {
    // Sorted by copies of what the order compares, so that the sort does not
    // reach into 10,000 genomes scattered over the heap at every comparison.
    struct Entry {
        double fitness;
        int thresholdStreak;
        GenomeKey key;
        const Genome* genome;
    };
    std::vector<Entry> entries;
    entries.reserve(genomes.size());
    for (std::size_t i = 0; i < genomes.size(); ++i) {
        const Genome* genome = genomes[i];
        if (genome == nullptr) {
            throw std::out_of_range("genome " + std::to_string(species.members[i]) +
                                    " of species " + std::to_string(species.key) +
                                    " is not in the population");
        }
        entries.push_back(Entry{genome->fitness.value_or(-HUGE_VAL), genome->thresholdStreak,
                                genome->key, genome});
    }
    // Keys are unique, so the order is total and any sort gives the same.
    const auto rankedBefore = [](const Entry& a, const Entry& b) {
        if (a.fitness != b.fitness) {
            return a.fitness > b.fitness;
        }
        // Equal fitness happens when an evaluation caps it (a game played to
        // its time limit): the genome that has held the threshold longer has
        // shown more, so it goes first.
        if (a.thresholdStreak != b.thresholdStreak) {
            return a.thresholdStreak > b.thresholdStreak;
        }
        return a.key < b.key;
    };
    // Members come in key order, so a species whose members all have the
    // same fitness and streak (every ball lasted as long) is ranked already.
    if (!std::is_sorted(entries.begin(), entries.end(), rankedBefore)) {
        std::sort(entries.begin(), entries.end(), rankedBefore);
    }
    std::vector<const Genome*> ranked;
    ranked.reserve(entries.size());
    for (const Entry& entry : entries) {
        ranked.push_back(entry.genome);
    }
    return ranked;
}

int parentCount(int memberCount, double survivalThreshold) {
    const int survivors = static_cast<int>(std::ceil(survivalThreshold * memberCount - 1e-9));
    return std::min(memberCount, std::max(survivors, 2));
}

GenomeMap Reproduction::reproduce(SpeciesSet& speciesSet, const GenomeList& population,
                                  InnovationTracker& tracker, RandomSource& random,
                                  GenomeList* offspringList) {
    if (offspringList != nullptr) {
        offspringList->clear();
    }
    if (speciesSet.empty()) {
        return {};
    }

    // Each species' members are found once, for their fitness and their rank.
    std::vector<Species*> remaining;
    std::vector<std::vector<const Genome*>> memberGenomes;
    std::vector<std::vector<double>> memberFitnesses;
    for (auto& entry : speciesSet.species()) {
        remaining.push_back(&entry.second);
        memberGenomes.push_back(entry.second.memberGenomes(population));
        memberFitnesses.push_back(Species::fitnessesOf(memberGenomes.back()));
    }
    const std::vector<double> adjusted = adjustedFitnesses(memberFitnesses);
    for (std::size_t i = 0; i < remaining.size(); ++i) {
        remaining[i]->adjustedFitness = adjusted[i];
    }
    const std::vector<int> spawn =
        allotOffspring(adjusted, config_.run.populationSize, config_.reproduction.minSpeciesSize);
    assert(adjusted.size() == remaining.size() && spawn.size() == remaining.size());

    tracker.startGeneration();
    GenomeMap offspring;
    // Every elite's key is older, so lower, than every child's, and children
    // are made in key order: the list is the elites by key, then the children.
    GenomeList eliteList;
    GenomeList children;
    GenomeList& listed = offspringList != nullptr ? *offspringList : children;
    for (std::size_t i = 0; i < remaining.size(); ++i) {
        int toMake = spawn[i];
        if (toMake <= 0) {
            continue;
        }
        const std::vector<const Genome*> ranked = rankByFitness(*remaining[i], memberGenomes[i]);

        const int elites =
            std::min({config_.reproduction.elitism, toMake, static_cast<int>(ranked.size())});
        for (int e = 0; e < elites; ++e) {
            GenomeMap::node_type elite = spareEntry();
            elite.key() = ranked[e]->key;
            elite.mapped() = *ranked[e];
            elite.mapped().fitness.reset();
            const auto placed = offspring.insert(std::move(elite)).position;
            eliteList.emplace_back(placed->first, &placed->second);
        }
        toMake -= elites;

        const int parents =
            parentCount(static_cast<int>(ranked.size()), config_.reproduction.survivalThreshold);
        // Parents are drawn from ranked[0 .. parents-1]; a species that got
        // offspring has members, since empty species are dropped before.
        assert(parents >= 1 && parents <= static_cast<int>(ranked.size()));
        for (; toMake > 0; --toMake) {
            const GenomeKey childKey = nextGenomeKey_++;
            const Genome& first = *ranked[random.uniformInt(0, parents - 1)];
            GenomeMap::node_type entry = spareEntry();
            entry.key() = childKey;
            Genome& child = entry.mapped();
            if (parents > 1 && random.chance(config_.reproduction.crossoverRate)) {
                int other = random.uniformInt(0, parents - 2);
                const Genome* second = ranked[other];
                if (second == &first) {
                    second = ranked[parents - 1];
                }
                Genome::crossoverInto(child, first, *second, childKey, config_.genome, random);
            } else {
                child = first;
                child.key = childKey;
                child.thresholdStreak = 0;
            }
            child.fitness.reset();
            child.mutate(config_.genome, tracker, random);
            // A child's key is the highest so far, so it goes at the end.
            const auto placed = offspring.insert(offspring.end(), std::move(entry));
            listed.emplace_back(placed->first, &placed->second);
        }
    }
    std::sort(eliteList.begin(), eliteList.end());
    listed.insert(listed.begin(), eliteList.begin(), eliteList.end());
    // Only a population whose keys ran ahead of the key counter (one put
    // together by hand) could break that order; the check is one pass.
    if (!std::is_sorted(listed.begin(), listed.end())) {
        std::sort(listed.begin(), listed.end());
    }
    assert(listed.size() == offspring.size());
    // What the retired generation did not lend is not kept for another.
    spares_.clear();
    nextSpare_ = 0;
    return offspring;
}

void Reproduction::recycle(GenomeMap&& retired) {
    // Taken out of the map now, while its nodes are still in the caches from
    // breeding; at the next breeding they are not, and every extraction
    // would wait on the nodes it rebalances.
    spares_.clear();
    nextSpare_ = 0;
    spares_.reserve(retired.size());
    while (!retired.empty()) {
        spares_.push_back(retired.extract(retired.begin()));
    }
}

GenomeMap::node_type Reproduction::spareEntry() {
    if (nextSpare_ == spares_.size()) {
        GenomeMap made;
        made.emplace(0, Genome());
        return made.extract(made.begin());
    }
    return std::move(spares_[nextSpare_++]);
}

}  // namespace neat
