/*
 * Assigns each generation's genomes to species that persist between calls. speciate() first places
 * every genome, then updates members and representatives, and adjusts the threshold last, so a new
 * threshold counts only from the next call. Species live in a map by key, while a separate list of
 * genome and species pairs, sorted by genome, answers speciesOf(). The two must agree, so the
 * methods that remove species or reassign members update both.
 */
#include "neat/speciation/species_set.h"

#include <algorithm>
#include <cassert>
#include <limits>
#include <stdexcept>
#include <string>

namespace neat {

SpeciesSet::SpeciesSet(const SpeciationConfig& config)
    : config_(config), threshold_(config.compatibilityThreshold) {}

void SpeciesSet::speciate(const GenomeList& population, int generation) {
    // What an earlier species collects during this pass. It is kept apart from the species so that
    // the old representative serves every comparison until all genomes are placed.
    struct Gathering {
        std::vector<GenomeKey> members;
        GenomeKey closest = 0;
        double closestDistance = std::numeric_limits<double>::infinity();
    };
    std::map<int, Gathering> gatherings;
    // Filled before any species is founded, so it holds only earlier ones, in ascending key order.
    // Inserting into a std::map leaves these pointers valid.
    std::vector<Species*> previous;
    for (auto& entry : species_) {
        previous.push_back(&entry.second);
    }
    std::vector<int> founded;
    // The genomes that founded them; a population's genomes stay put while
    // it is speciated.
    std::vector<const Genome*> founders;
    // Every genome's species, in the population's (ascending) order.
    std::vector<std::pair<GenomeKey, int>> homes;
    homes.reserve(population.size());
    for (const auto& [genomeKey, entry] : population) {
        const Genome& genome = *entry;
        // Keys are handed out from 1 upwards, so 0 can mean that no species has been found yet.
        int home = 0;
        for (std::size_t s = 0; s < previous.size(); ++s) {
            Species* species = previous[s];
            const double distance = genome.distance(species->representative, config_);
            // The first species within the threshold wins, even if a later one is closer: with
            // threshold 3.0 and distances 2.9 and 0.5, the genome joins the first.
            if (distance < threshold_) {
                Gathering& gathering = gatherings[species->key];
                gathering.members.push_back(genomeKey);
                // The first member always passes this test, since a distance below the threshold
                // is also below infinity; `closest` is therefore set for every gathering. A tie
                // keeps the lower genome key.
                if (distance < gathering.closestDistance) {
                    gathering.closestDistance = distance;
                    gathering.closest = genomeKey;
                }
                home = species->key;
                break;
            }
        }
        if (home != 0) {
            homes.emplace_back(genomeKey, home);
            continue;
        }
        assert(founders.size() == founded.size());
        for (std::size_t f = 0; f < founded.size(); ++f) {
            if (genome.distance(*founders[f], config_) < threshold_) {
                // Founded species take members directly and have no Gathering.
                species_.at(founded[f]).members.push_back(genomeKey);
                home = founded[f];
                break;
            }
        }
        if (home != 0) {
            homes.emplace_back(genomeKey, home);
            continue;
        }
        Species species;
        species.key = nextKey_++;
        species.created = generation;
        species.lastImproved = generation;
        species.representative = genome;
        species.members.push_back(genomeKey);
        founded.push_back(species.key);
        founders.push_back(&genome);
        homes.emplace_back(genomeKey, species.key);
        species_.emplace(species.key, std::move(species));
    }

    for (auto it = species_.begin(); it != species_.end();) {
        Species& species = it->second;
        // Without this check a species founded in this call would be erased below for lack of a
        // gathering.
        if (std::find(founded.begin(), founded.end(), species.key) != founded.end()) {
            ++it;
            continue;
        }
        const auto gathering = gatherings.find(species.key);
        if (gathering == gatherings.end()) {
            it = species_.erase(it);
            continue;
        }
        // Replaces last generation's members. The new ones are ascending because the population
        // was walked in key order.
        species.members = std::move(gathering->second.members);
        // The closest genome is one of the population's, so it is found.
        species.representative = *firstFrom(population, gathering->second.closest)->second;
        ++it;
    }

    // A genome's home keeps it as a member, so no home was removed above.
    speciesOfGenome_ = std::move(homes);

    // A target of 0 or less leaves the threshold fixed. With target 10, step 0.1 and 12 species, a
    // threshold of 3.0 becomes 3.1.
    if (config_.targetSpecies > 0) {
        const int count = static_cast<int>(species_.size());
        if (count < config_.targetSpecies) {
            threshold_ -= config_.thresholdAdjustStep;
        } else if (count > config_.targetSpecies) {
            threshold_ += config_.thresholdAdjustStep;
        }
        threshold_ = std::max(threshold_, config_.thresholdMinimum);
    }
}

int SpeciesSet::speciesOf(GenomeKey genome) const {
    const auto found = std::lower_bound(
        speciesOfGenome_.begin(), speciesOfGenome_.end(), genome,
        [](const std::pair<GenomeKey, int>& entry, GenomeKey key) { return entry.first < key; });
    if (found == speciesOfGenome_.end() || found->first != genome) {
        throw std::out_of_range("genome " + std::to_string(genome) + " belongs to no species");
    }
    return found->second;
}

void SpeciesSet::remove(int speciesKey) {
    const auto found = species_.find(speciesKey);
    if (found == species_.end()) {
        return;
    }
    // remove_if keeps the order of the remaining pairs, so the binary search in speciesOf() still
    // works.
    speciesOfGenome_.erase(std::remove_if(speciesOfGenome_.begin(), speciesOfGenome_.end(),
                                          [speciesKey](const std::pair<GenomeKey, int>& entry) {
                                              return entry.second == speciesKey;
                                          }),
                           speciesOfGenome_.end());
    species_.erase(found);
}

// The key counter and the threshold are kept, so species founded afterwards do not reuse earlier
// keys.
void SpeciesSet::clear() {
    species_.clear();
    speciesOfGenome_.clear();
}

void SpeciesSet::indexMembers() {
    speciesOfGenome_.clear();
    for (const auto& [speciesKey, species] : species_) {
        for (GenomeKey member : species.members) {
            speciesOfGenome_.emplace_back(member, speciesKey);
        }
    }
    // Walking species by species can give genome keys out of order: members {1, 4} and {2} come as
    // 1, 4, 2. Sorting restores the order speciesOf() searches by.
    std::sort(speciesOfGenome_.begin(), speciesOfGenome_.end());
}

}  // namespace neat
